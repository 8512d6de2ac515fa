/*
 * Turns sideways finger travel into a rotating unit direction and raises it through EventRunner. A
 * press places and shows the background, a drag adds to the running angle xInput and rebuilds
 * inputData from it, and a release hides the background but leaves both values, so the next press
 * reports the direction last reached. Initialize has to come first, because it caches the rectSize
 * that the press and the drag rely on.
 */
#include "input/DragInput.h"

#include "core/events/EventArgs.h"
#include "core/events/EventManager.h"
#include "core/events/EventRunner.h"
#include "core/events/Listener.h"
#include "core/managers/MainManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace Zo::InputSystem {

using Managers::Events::EventRunner;
using Managers::Events::Vector3Args;

void DragInput::Reflect(Platform::TypeBuilder<DragInput>& t) {
    t.Base<ShownControl>();
    t.Field("arrow", &DragInput::arrow).Field("sensitivity", &DragInput::sensitivity);
    t.Method("SetVisibility", &DragInput::SetVisibility);
}

DragInput::~DragInput() = default;

void DragInput::Initialize() {
    ShownControl::Initialize();
    // Permanent: the control lives for the whole run. Re-registering replaces the earlier one.
    if (Managers::EventManager* bus = Managers::MainManager::Events()) {
        const auto listener = Managers::Events::Listener::Make(this, &DragInput::LevelLoaded);
        bus->Unregister(Managers::Events::EventTypes::LevelLoaded, listener);
        bus->Register(Managers::Events::EventTypes::LevelLoaded, listener);
    }
}

void DragInput::SetVisibility(bool isVisible) {
    SetShown(isVisible);
}

Platform::Vector2 DragInput::ScreenPosToCanvasPos(Platform::Vector2 position) const {
    return ControlGraphic::ScreenToArea(position, rectSize);
}

void DragInput::OnPointerDown(const Platform::PointerEventData& eventData) {
    startPoint = ScreenPosToCanvasPos(eventData.position);
    // Reads startPoint, so it has to follow the line that sets it.
    UpdateBackgroundPosition();
    SetVisibility(true);
    EventRunner::HoldStart(Vector3Args(inputData.x, inputData.y, 0.0f));
}

void DragInput::OnDrag(const Platform::PointerEventData& eventData) {
    // An area without width cannot turn the dial.
    if (rectSize.x != 0.0f) xInput += sensitivity * (eventData.delta.x / rectSize.x * -360.0f);
    // With sensitivity 1, a delta.x of a quarter of rectSize.x adds -90 degrees, and up turned by
    // -90 about forward is (1, 0): dragging right turns the direction to the right.
    const Platform::Quaternion rotation = Platform::Quaternion::AngleAxis(xInput, Platform::Vector3::forward());
    const Platform::Vector3 direction = rotation * Platform::Vector3::up();
    inputData = {direction.x, direction.y};
    if (Platform::Transform* a = arrow.Get()) a->SetLocalRotation(rotation);
    EventRunner::Stationary(Vector3Args(inputData.x, inputData.y, 0.0f));
}

void DragInput::OnPointerUp(const Platform::PointerEventData&) {
    SetVisibility(false);
    EventRunner::HoldFinish(Vector3Args(inputData.x, inputData.y, 0.0f));
}

void DragInput::LevelLoaded(const Managers::Events::EventArgs*) {
    // The angle is cleared along with the direction, since the next drag rebuilds inputData from
    // xInput and would otherwise bring the old heading back.
    xInput = 0.0f;
    inputData = {0.0f, 1.0f};
    if (Platform::Transform* a = arrow.Get()) a->SetLocalRotation(Platform::Quaternion::Identity());
}

}  // namespace Zo::InputSystem
