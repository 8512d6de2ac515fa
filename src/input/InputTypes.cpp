#include "input/InputTypes.h"

#include <string>
#include <utility>
#include <vector>

#include "input/DragInput.h"
#include "input/InputControl.h"
#include "input/InputManager.h"
#include "input/Joystick.h"
#include "input/SwerveInput.h"
#include "platform/core/Reflection.h"
#include "platform/tween/Ease.h"
#include "platform/ui/UITypes.h"

namespace Zo {

namespace {
// The easing curves by the names the tween library gives them ("OutBack"). Whoever registers the
// enumeration first names it; the names are the same either way.
void RegisterEaseNames() {
    std::vector<std::pair<std::string, int>> values;
    for (int i = static_cast<int>(Platform::Ease::Linear); i <= static_cast<int>(Platform::Ease::InOutBounce); ++i)
        values.emplace_back(std::string(Platform::EaseName(static_cast<Platform::Ease>(i))), i);
    Platform::RegisterEnum<Platform::Ease>("Platform.Ease", std::move(values));
}
}  // namespace

void RegisterInputTypes() {
    using namespace Platform;
    RegisterUITypes();
    RegisterEaseNames();
    RegisterComponent<InputSystem::InputControl>("Zo.InputSystem.InputControl");
    RegisterComponent<InputSystem::DragInput>("Zo.InputSystem.DragInput");
    RegisterComponent<InputSystem::Joystick>("Zo.InputSystem.Joystick");
    RegisterComponent<InputSystem::SwerveInput>("Zo.InputSystem.SwerveInput");
    RegisterComponent<Managers::InputManager>("Zo.Managers.InputManager");
}

}  // namespace Zo
