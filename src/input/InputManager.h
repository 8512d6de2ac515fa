#pragma once
#include "core/managers/ManagerInterfaces.h"
#include "platform/core/Ref.h"

namespace Platform {
template <class T>
class TypeBuilder;
}
namespace Zo::InputSystem {
class InputControl;
}

namespace Zo::Managers {

// Starts whichever touch control the scene author placed; the authored reference alone decides
// which control the game uses.
class InputManager : public IInputManager {
public:
    static void Reflect(Platform::TypeBuilder<InputManager>& t);

    Platform::Ref<InputSystem::InputControl> controlSystem;

    // Called once by the main manager's start-up: initialises the control and switches it on.
    void Initialize() override;
};

}  // namespace Zo::Managers
