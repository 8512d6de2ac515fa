/*
 * Reports the finger's scaled offset from its touch-down point and shows no graphic. The press
 * stores that point in lastPosition and zeroes axisArgs, a drag overwrites x and y, and the
 * release zeroes them again before HoldFinish. Initialize has to run before the first drag,
 * because it converts sensitivity to a per-pixel factor.
 */
#include "input/SwerveInput.h"

#include "core/events/EventRunner.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/render/Screen.h"
#include "platform/ui/Image.h"

namespace Zo::InputSystem {

using Managers::Events::EventRunner;

void SwerveInput::Reflect(Platform::TypeBuilder<SwerveInput>& t) {
    t.Base<InputControl>();
    t.Field("sensitivity", &SwerveInput::sensitivity);
}

Platform::Image* SwerveInput::GetInputArea() const { return inputArea.Get(); }

void SwerveInput::Initialize() {
    inputArea = GetGameObject()->GetComponent<Platform::Image>();
    // Once only: a second start-up must not shrink it again.
    const int width = Platform::Screen::Width();
    // A width of 0 leaves the flag unset, so a later Initialize can still scale.
    if (!sensitivityScaled && width > 0) {
        // On a screen 1000 pixels wide an authored 2 becomes 0.002, and a drag of 250 pixels then
        // gives 0.5.
        sensitivity /= static_cast<float>(width);
        sensitivityScaled = true;
    }
}

void SwerveInput::SetInput(bool enabled) {
    if (Platform::Image* area = inputArea.Get()) area->raycastTarget = enabled;
}

void SwerveInput::OnPointerDown(const Platform::PointerEventData& eventData) {
    lastPosition = {eventData.position.x, eventData.position.y, 0.0f};
    axisArgs.x = 0.0f;
    axisArgs.y = 0.0f;
    EventRunner::HoldStart(axisArgs);
}

void SwerveInput::OnDrag(const Platform::PointerEventData& eventData) {
    // From the touch-down point, not from the previous event: the value is the total offset.
    axisArgs.x = sensitivity * (eventData.position.x - lastPosition.x);
    // The vertical offset uses the width-based factor too, so equal pixel travel gives equal
    // values on both axes.
    axisArgs.y = sensitivity * (eventData.position.y - lastPosition.y);
    EventRunner::Stationary(axisArgs);
}

void SwerveInput::OnPointerUp(const Platform::PointerEventData&) {
    axisArgs.x = 0.0f;
    axisArgs.y = 0.0f;
    EventRunner::HoldFinish(axisArgs);
}

}  // namespace Zo::InputSystem
