/*
 * Turns the finger's offset from a base centre into a vector and raises it through EventRunner.
 * The press sets startPoint, places the background there and centres the knob; a drag measures
 * from startPoint, limits the offset to handlerRange and may pull startPoint along; the release
 * hides the graphic and returns the vector to zero. A drag therefore depends on the startPoint
 * left by the press or by the drag before it.
 */
#include "input/Joystick.h"

#include <cmath>

#include "core/events/EventArgs.h"
#include "core/events/EventRunner.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace Zo::InputSystem {

using Managers::Events::EventRunner;
using Managers::Events::Vector3Args;

void Joystick::Reflect(Platform::TypeBuilder<Joystick>& t) {
    t.Base<ShownControl>();
    t.Field("handlerRange", &Joystick::handlerRange)
        .Field("handler", &Joystick::handler)
        .Field("moveable", &Joystick::moveable);
    t.Method("SetJoystickVisibility", &Joystick::SetJoystickVisibility);
}

Joystick::~Joystick() = default;

void Joystick::SetJoystickVisibility(bool isVisible) {
    SetShown(isVisible);
}

Platform::Vector2 Joystick::ScreenPosToCanvasPos(Platform::Vector2 position) const {
    // The current size: the area may have been laid out anew since start-up.
    const Platform::RectTransform* rt = rectTransform.Get();
    return ControlGraphic::ScreenToArea(position, rt ? rt->GetSize() : rectSize);
}

void Joystick::OnPointerDown(const Platform::PointerEventData& eventData) {
    startPoint = ScreenPosToCanvasPos(eventData.position);
    UpdateBackgroundPosition();
    if (Platform::Transform* knob = handler.Get()) knob->SetLocalPosition(Platform::Vector3::zero());
    SetJoystickVisibility(true);
    EventRunner::HoldStart(Vector3Args(inputData.x, inputData.y, 0.0f));
}

void Joystick::OnDrag(const Platform::PointerEventData& eventData) {
    handlerPoint = ScreenPosToCanvasPos(eventData.position);
    Platform::Vector2 offset = handlerPoint - startPoint;
    if (handlerRange > 0.0f) {
        const float distance = offset.Magnitude();
        // With handlerRange 75, a finger at (90, 120) from the centre is 150 away, so the offset
        // becomes (45, 60) and inputData (0.6, 0.8). The division runs only past the rim, so
        // distance is not zero there.
        if (offset.SqrMagnitude() > handlerRange * handlerRange) offset = offset / distance * handlerRange;
        if (moveable && distance > handlerRange) {
            // Puts the centre exactly one radius behind the finger; in the example above the base
            // moves by (45, 60).
            startPoint = handlerPoint - offset;
            UpdateBackgroundPosition();
        }
        inputData = offset / handlerRange;
    } else {
        // A base without a radius has no rim to push against: the knob stays in the middle.
        offset = Platform::Vector2::zero();
        inputData = Platform::Vector2::zero();
    }
    if (Platform::Transform* knob = handler.Get()) knob->SetLocalPosition({offset.x, offset.y, 0.0f});
    EventRunner::Stationary(Vector3Args(inputData.x, inputData.y, 0.0f));
}

void Joystick::OnPointerUp(const Platform::PointerEventData&) {
    SetJoystickVisibility(false);
    // Cleared here because OnPointerDown sends inputData as it stands, and the next hold would
    // otherwise start with the old vector.
    inputData = Platform::Vector2::zero();
    EventRunner::HoldFinish(Vector3Args(0.0f, 0.0f, 0.0f));
}

}  // namespace Zo::InputSystem
