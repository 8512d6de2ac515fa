#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/support/EngineWorld.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

// A fresh engine with a UI system on a clean screen, plus builders for UI trees.
struct UIWorld : Testing::EngineWorld {
    UIWorld() : EngineWorld({.ui = true}) {}

    static Platform::RectTransform* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
        Platform::RectTransform* rt = Platform::CreateUIObject(name);
        rt->GetGameObject()->AddComponent<Platform::Canvas>()->sortingOrder = sortingOrder;
        return rt;
    }
    // A rectangle with the given anchors, pivot, anchored position and size.
    static Platform::RectTransform* MakeRect(Platform::RectTransform* parent, const std::string& name,
                                             Platform::Vector2 anchorMin, Platform::Vector2 anchorMax,
                                             Platform::Vector2 pivot, Platform::Vector2 position,
                                             Platform::Vector2 sizeDelta) {
        Platform::RectTransform* rt = Platform::CreateUIObject(name, parent);
        rt->SetAnchors(anchorMin, anchorMax);
        rt->SetPivot(pivot);
        rt->SetSizeDelta(sizeDelta);
        rt->SetAnchoredPosition(position);
        return rt;
    }
    // An image covering its parent.
    static Platform::Image* MakeFullImage(Platform::RectTransform* parent, const std::string& name) {
        auto* rt = MakeRect(parent, name, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        return rt->GetGameObject()->AddComponent<Platform::Image>();
    }
    // A centred image of the given size at an offset from its parent's centre.
    static Platform::Image* MakeImage(Platform::RectTransform* parent, const std::string& name,
                                      Platform::Vector2 position, Platform::Vector2 size) {
        auto* rt = MakeRect(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
        return rt->GetGameObject()->AddComponent<Platform::Image>();
    }
    void Frame() { engine.Step(1.0f / 60.0f); }
};

class UIFixture : public ::testing::Test, public UIWorld {};
