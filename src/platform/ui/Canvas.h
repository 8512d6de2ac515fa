#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector2.h"

namespace Platform {

template <class T>
class TypeBuilder;
class RectTransform;
class Camera;

// The root of a UI tree, drawn over the screen. Its RectTransform is driven: the screen size over
// the scale factor, centred on the screen, so world units under a root canvas are screen pixels.
// With ScaleWithScreenSize the factor blends the width and height ratios to the reference
// resolution geometrically (match 0 = width only, 1 = height only). Root canvases draw and take
// touches in sortingOrder (higher on top); a canvas inside another is part of its parent's tree.
class Canvas final : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    static void Reflect(TypeBuilder<Canvas>& t);

    Canvas();
    ~Canvas() override;
    // Every Canvas that exists (live, dormant or about to go), in creation order: the UI system
    // picks its canvases from here rather than walking every object each frame.
    static const std::vector<Canvas*>& AllCanvases();

    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.5f;
    float scaleFactor = 1.0f;  // used by ConstantPixelSize
    int sortingOrder = 0;
    // The camera a canvas placed in the world is seen through (set by code; screen canvases
    // ignore it).
    Ref<Camera> worldCamera;

    // Screen pixels per canvas unit for the current screen; 1 when the settings make no sense.
    float GetScaleFactor() const;
    // No canvas above it.
    bool IsRootCanvas() const;
    // The outermost canvas this one belongs to (itself for a root canvas).
    Canvas* GetRootCanvas() const;
    RectTransform* GetRectTransform() const;

    // From now on the canvas drives its rectangle: lay the tree out at once.
    void OnEnable() override;

private:
    // The factor for the settings and screen it was last worked out for (queries ask it often).
    struct ScaleMemo {
        ScaleMode mode;
        Vector2 reference;
        float match, factor;
        int width = -1, height = -1;
        float result = 1.0f;
    };
    mutable ScaleMemo scaleMemo;
    float WorkOutScaleFactor() const;
};

}  // namespace Platform
