#pragma once
#include "input/ShownControl.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector2.h"

namespace Platform {
class Transform;
}  // namespace Platform

namespace Zo::InputSystem {

// A floating joystick: the base appears where the finger goes down, and the vector is the
// finger's offset from the base centre over the base radius (length 0..1).
class Joystick final : public ShownControl {
public:
    static void Reflect(Platform::TypeBuilder<Joystick>& t);
    ~Joystick() override;

    // Authored.
    float handlerRange = 75.0f;                       // base radius, area units
    Platform::Ref<Platform::Transform> handler;       // the knob
    bool moveable = false;                            // the base follows a finger past the rim

    void SetJoystickVisibility(bool isVisible);

    void OnPointerDown(const Platform::PointerEventData& eventData) override;
    void OnDrag(const Platform::PointerEventData& eventData) override;
    void OnPointerUp(const Platform::PointerEventData& eventData) override;

    // A screen point (pixels) in area coordinates, clamped to the area's current size.
    Platform::Vector2 ScreenPosToCanvasPos(Platform::Vector2 position) const;

    Platform::Vector2 GetHandlerPoint() const { return handlerPoint; }

private:
    Platform::Vector2 handlerPoint{0.0f, 0.0f};
};

}  // namespace Zo::InputSystem
