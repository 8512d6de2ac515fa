/*
 * Starts the control that controlSystem refers to, and does nothing when that reference is empty.
 */
#include "input/InputManager.h"

#include "input/InputControl.h"
#include "platform/core/Reflection.h"

namespace Zo::Managers {

void InputManager::Reflect(Platform::TypeBuilder<InputManager>& t) {
    t.Field("controlSystem", &InputManager::controlSystem);
    t.Method("Initialize", &InputManager::Initialize);
}

void InputManager::Initialize() {
    InputSystem::InputControl* control = controlSystem.Get();
    if (!control) return;
    // Initialize goes first because the controls look up there the input area that SetInput
    // switches.
    control->Initialize();
    control->SetInput(true);
}

}  // namespace Zo::Managers
