#include "track/DriverTypes.h"

#include "platform/core/Reflection.h"
#include "track/EnemyController.h"
#include "track/PlayerCarSwitcher.h"
#include "track/PlayerController.h"
#include "track/RaceTypes.h"

namespace Game {

void RegisterDriverTypes() {
    using Platform::RegisterComponent;
    // The drivers name cars and derive from the car's owner base: those tables come first.
    RegisterRaceTypes();
    RegisterComponent<EnemyController>("EnemyController");
    RegisterComponent<PlayerController>("PlayerController");
    RegisterComponent<PlayerCarSwitcher>("Game.PlayerCarSwitcher");
}

}  // namespace Game
