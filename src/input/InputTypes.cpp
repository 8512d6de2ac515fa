/*
 * Registers the touch controls, their shared bases and the input manager as components, each under
 * a string that spells out its namespace and class with dots. A new control needs its own line
 * here to be registered with them.
 */
#include "input/InputTypes.h"

#include "input/DragInput.h"
#include "input/InputControl.h"
#include "input/InputManager.h"
#include "input/Joystick.h"
#include "input/ShownControl.h"
#include "input/SwerveInput.h"
#include "platform/core/Reflection.h"

namespace Zo {

void RegisterInputTypes() {
    using namespace Platform;
    RegisterComponent<InputSystem::InputControl>("Zo.InputSystem.InputControl");
    RegisterComponent<InputSystem::ShownControl>("Zo.InputSystem.ShownControl");
    RegisterComponent<InputSystem::DragInput>("Zo.InputSystem.DragInput");
    RegisterComponent<InputSystem::Joystick>("Zo.InputSystem.Joystick");
    RegisterComponent<InputSystem::SwerveInput>("Zo.InputSystem.SwerveInput");
    RegisterComponent<Managers::InputManager>("Zo.Managers.InputManager");
}

}  // namespace Zo
