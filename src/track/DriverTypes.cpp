/*
 * Ties three driver components to their reflected names; the two controllers use bare names, while
 * the car switcher's carries the Game prefix.
 */
#include "track/DriverTypes.h"

#include "platform/core/Reflection.h"
#include "track/EnemyController.h"
#include "track/PlayerCarSwitcher.h"
#include "track/PlayerController.h"

namespace Game {

void RegisterDriverTypes() {
    using Platform::RegisterComponent;
    RegisterComponent<EnemyController>("EnemyController");
    RegisterComponent<PlayerController>("PlayerController");
    RegisterComponent<PlayerCarSwitcher>("Game.PlayerCarSwitcher");
}

}  // namespace Game
