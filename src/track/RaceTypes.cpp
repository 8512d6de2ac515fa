/*
 * Makes the parking and racing types known to reflection, the band as a plain struct and the rest
 * as components, each under a fixed string name.
 */
#include "track/RaceTypes.h"

#include "platform/core/Reflection.h"
#include "track/CarParkController.h"
#include "track/EnemyTrackPoint.h"
#include "track/ParkArea.h"
#include "track/ParkSegment.h"
#include "track/TrackController.h"
#include "track/TrackMaster.h"
#include "track/WayPoint.h"

namespace Game {

void RegisterRaceTypes() {
    using namespace Platform;
    RegisterStruct<ParkSegment>("ParkSegment");
    RegisterComponent<CarParkController>("CarParkController");
    RegisterComponent<ParkArea>("ParkArea");
    RegisterComponent<TrackController>("TrackController");
    // The "Game." prefix is part of the registered name here and in the two below.
    RegisterComponent<TrackMaster>("Game.TrackMaster");
    RegisterComponent<WayPoint>("Game.WayPoint");
    RegisterComponent<EnemyTrackPoint>("Game.EnemyTrackPoint");
}

}  // namespace Game
