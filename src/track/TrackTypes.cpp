/*
 * Binds eight track component classes to the fixed string names they are registered under in the
 * platform's reflection.
 */
#include "track/TrackTypes.h"

#include "platform/core/Reflection.h"
#include "track/CarCheckPointController.h"
#include "track/CheckPoint.h"
#include "track/Collectible.h"
#include "track/DamageDealer.h"
#include "track/ForceArea.h"
#include "track/InteractiveObject.h"
#include "track/ParkedCar.h"
#include "track/RespawnArea.h"

namespace Game {

void RegisterTrackTypes() {
    using Platform::RegisterComponent;
    // The names follow no single pattern: some carry a namespace prefix and others, such as
    // CheckPoint, are bare, so a name cannot be derived from its class.
    RegisterComponent<Interactive::InteractiveObject>("Game.Interactive.InteractiveObject");
    RegisterComponent<CheckPoint>("CheckPoint");
    RegisterComponent<RespawnArea>("RespawnArea");
    RegisterComponent<DamageDealer>("DamageDealer");
    RegisterComponent<Collectible>("Game.Collectible");
    RegisterComponent<ForceArea>("ForceArea");
    RegisterComponent<CarCheckPointController>("Game.CarCheckPointController");
    RegisterComponent<ParkedCar>("Game.ParkedCar");
}

}  // namespace Game
