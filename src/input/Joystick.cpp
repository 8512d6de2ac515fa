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
    t.Base<InputControl>();
    t.Field("handlerRange", &Joystick::handlerRange)
        .Field("background", &Joystick::background)
        .Field("handler", &Joystick::handler)
        .Field("moveable", &Joystick::moveable)
        .Field("showGraphics", &Joystick::showGraphics)
        .Field("animated", &Joystick::animated)
        .Field("showDuration", &Joystick::showDuration)
        .Field("showEase", &Joystick::showEase)
        .Field("hideEase", &Joystick::hideEase)
        .Field("overShoot", &Joystick::overShoot);
    t.Method("SetJoystickVisibility", &Joystick::SetJoystickVisibility);
}

Joystick::~Joystick() = default;

ShowStyle Joystick::Style() const {
    return ShowStyle{showGraphics, animated, showDuration, showEase, hideEase, overShoot};
}

Platform::Image* Joystick::GetInputArea() const { return inputArea.Get(); }

void Joystick::Initialize() {
    ControlGraphic::PrepareHidden(background.Get(), Style());
    rectTransform = GetGameObject()->GetComponent<Platform::RectTransform>();
    inputArea = GetGameObject()->GetComponent<Platform::Image>();
    if (Platform::RectTransform* rt = rectTransform.Get()) {
        rt->ForceUpdateChain();
        rectSize = rt->GetSize();
    }
}

void Joystick::SetInput(bool enabled) {
    if (Platform::Image* area = inputArea.Get()) area->raycastTarget = enabled;
    if (!enabled) SetJoystickVisibility(false);
}

void Joystick::SetJoystickVisibility(bool isVisible) {
    ControlGraphic::SetVisible(background, isVisible, Style(), joystickSequence);
}

Platform::Vector2 Joystick::ScreenPosToCanvasPos(Platform::Vector2 position) const {
    // The current size: the area may have been laid out anew since start-up.
    const Platform::RectTransform* rt = rectTransform.Get();
    return ControlGraphic::ScreenToArea(position, rt ? rt->GetSize() : rectSize);
}

void Joystick::UpdateBackgroundPosition() {
    backgroundPosition = startPoint - rectSize * 0.5f;
    ControlGraphic::Place(background.Get(), backgroundPosition);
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
        if (offset.SqrMagnitude() > handlerRange * handlerRange) offset = offset / distance * handlerRange;
        if (moveable && distance > handlerRange) {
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
    inputData = Platform::Vector2::zero();
    EventRunner::HoldFinish(Vector3Args(0.0f, 0.0f, 0.0f));
}

void Joystick::OnDestroy() { joystickSequence.Kill(false); }

}  // namespace Zo::InputSystem
