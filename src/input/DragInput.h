#pragma once
#include "input/ShownControl.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector2.h"

namespace Platform {
class Transform;
}  // namespace Platform

namespace Zo::Managers::Events {
class EventArgs;
}

namespace Zo::InputSystem {

// A steering dial: sliding the finger sideways turns a unit direction, which the dial keeps
// between touches (until the next level loads). Raises hold start, stationary and hold finish
// with that direction.
class DragInput final : public ShownControl {
public:
    static void Reflect(Platform::TypeBuilder<DragInput>& t);
    DragInput() { inputData = {0.0f, 1.0f}; }  // at rest the dial points up
    ~DragInput() override;

    // Authored.
    Platform::Ref<Platform::Transform> arrow;          // points along the current direction
    float sensitivity = 1.0f;                          // turns per area width of horizontal drag

    // The dial graphic is the shown background; on top of it, the dial listens for level loads.
    void Initialize() override;
    void SetVisibility(bool isVisible);

    void OnPointerDown(const Platform::PointerEventData& eventData) override;
    void OnDrag(const Platform::PointerEventData& eventData) override;
    void OnPointerUp(const Platform::PointerEventData& eventData) override;
    // Every level starts with the dial pointing up.
    void LevelLoaded(const Managers::Events::EventArgs* args);

    // A screen point (pixels) in area coordinates, clamped to the area; uses the size cached by
    // Initialize.
    Platform::Vector2 ScreenPosToCanvasPos(Platform::Vector2 position) const;

    float GetXInput() const { return xInput; }

private:
    float xInput = 0.0f;  // dial angle in degrees, never wrapped
};

}  // namespace Zo::InputSystem
