#pragma once
// A manager scene with an event bus (core/support/ManagerWorld.h), a UI system on a clean screen
// and one touch control on a full-screen input area, plus a journal of the hold events the control
// raised.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/CoreHelperTypes.h"
#include "core/assets/AssetManager.h"
#include "core/events/EventArgs.h"
#include "core/events/EventManager.h"
#include "core/events/Listener.h"
#include "core/managers/MainManager.h"
#include "core/support/ManagerWorld.h"
#include "input/InputControl.h"
#include "input/InputManager.h"
#include "input/InputTypes.h"
#include "platform/PlatformTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

namespace InputTest {

// One hold event as a listener saw it.
struct Raised {
    char kind;  // 'S' hold start, 'M' stationary, 'F' hold finish
    float x, y, z;
    const void* record;
};

class InputScene : public Testing::ManagerWorld {
public:
    InputScene()
        : ManagerWorld({.engine = {.ui = true, .types = [] {
                                       Platform::RegisterPlatformTypes();
                                       Zo::RegisterCoreHelperTypes();
                                       Zo::RegisterInputTypes();
                                   }}}) {
        Listen();
    }

    // Canvas (1080 x 1920 reference) > full-screen "InputArea" with an image and the control >
    // "Background" (canvas group and image) > "Arrow". Nothing is initialised yet.
    template <class C>
    C* Build() {
        canvas = Platform::CreateUIObject("InputCanvas");
        canvas->GetGameObject()->AddComponent<Platform::Canvas>();
        area = Platform::CreateUIObject("InputArea", canvas);
        area->SetAnchors({0, 0}, {1, 1});
        area->SetSizeDelta({0, 0});
        areaImage = area->GetGameObject()->AddComponent<Platform::Image>();
        Platform::RectTransform* bg = Platform::CreateUIObject("Background", area);
        bg->SetSizeDelta({200, 200});
        background = bg->GetGameObject()->AddComponent<Platform::CanvasGroup>();
        bg->GetGameObject()->AddComponent<Platform::Image>()->raycastTarget = false;
        graphicChild = Platform::CreateUIObject("Arrow", bg);
        graphicChild->GetGameObject()->AddComponent<Platform::Image>()->raycastTarget = false;
        C* control = area->GetGameObject()->AddComponent<C>();
        manager = Platform::GameObject::Create("InputManager")->AddComponent<Zo::Managers::InputManager>();
        manager->controlSystem = control;
        return control;
    }

    void Frame(float realDelta = 1.0f / 60.0f) { engine.Step(realDelta); }
    void Seconds(float realSeconds) {
        for (float t = 0; t < realSeconds; t += 1.0f / 60.0f) Frame();
    }

    // The injected path: queued in the UI system, dispatched at the start of the next frame.
    void Down(Platform::Vector2 p) {
        ui->InjectPointerDown(0, p);
        Frame();
    }
    void Move(Platform::Vector2 p) {
        ui->InjectPointerMove(0, p);
        Frame();
    }
    void Up(Platform::Vector2 p) {
        ui->InjectPointerUp(0, p);
        Frame();
    }

    std::vector<Raised> Of(char kind) const {
        std::vector<Raised> out;
        for (const Raised& r : journal)
            if (r.kind == kind) out.push_back(r);
        return out;
    }

    Zo::Managers::InputManager* manager = nullptr;
    Platform::RectTransform* canvas = nullptr;
    Platform::RectTransform* area = nullptr;
    Platform::Image* areaImage = nullptr;
    Platform::CanvasGroup* background = nullptr;
    Platform::RectTransform* graphicChild = nullptr;
    std::vector<Raised> journal;

private:
    void Note(char kind, const Zo::Managers::Events::EventArgs* args) {
        const auto* v = dynamic_cast<const Zo::Managers::Events::Vector3Args*>(args);
        ASSERT_NE(v, nullptr) << "hold events carry a Vector3Args";
        journal.push_back({kind, v->x, v->y, v->z, v});
    }
    void Listen() {
        using Zo::Managers::Events::EventArgs;
        using Zo::Managers::Events::EventTypes;
        using Zo::Managers::Events::Listener;
        Bus().Register(EventTypes::OnHoldStart, Listener::Lambda(this, 1, [this](const EventArgs* a) { Note('S', a); }));
        Bus().RegisterOnStationary(Listener::Lambda(this, 2, [this](const EventArgs* a) { Note('M', a); }));
        Bus().Register(EventTypes::OnHoldFinish, Listener::Lambda(this, 3, [this](const EventArgs* a) { Note('F', a); }));
    }
};

}  // namespace InputTest
