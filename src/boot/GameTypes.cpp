#include "boot/GameTypes.h"

#include "audio/AudioGameTypes.h"
#include "car/CarAudioTypes.h"
#include "car/CarTypes.h"
#include "core/CoreTypes.h"
#include "input/InputTypes.h"
#include "track/DriverTypes.h"
#include "track/RaceTypes.h"
#include "track/TrackTypes.h"

namespace Zo::Boot {

void RegisterGameTypes() {
    // Bases before the types built on them: the engine, the core, then the subsystems.
    Zo::RegisterCoreTypes();
    Zo::RegisterAudioGameTypes();
    Zo::RegisterInputTypes();
    Game::RegisterCarAudioTypes();
    Game::RegisterTrackTypes();
    Game::RegisterCarTypes();
    Game::RegisterRaceTypes();
    Game::RegisterDriverTypes();
}

}  // namespace Zo::Boot
