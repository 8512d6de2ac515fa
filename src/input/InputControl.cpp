/*
 * Exposes the two virtual set-up calls, Initialize and SetInput, to the reflection system by name.
 */
#include "input/InputControl.h"

#include "platform/core/Reflection.h"

namespace Zo::InputSystem {

void InputControl::Reflect(Platform::TypeBuilder<InputControl>& t) {
    t.Method("Initialize", &InputControl::Initialize);
    t.Method("SetInput", &InputControl::SetInput);
}

}  // namespace Zo::InputSystem
