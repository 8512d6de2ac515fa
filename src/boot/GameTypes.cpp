#include "boot/GameTypes.h"

#include "audio/AudioGameTypes.h"
#include "camera/CameraTypes.h"
#include "car/CarTypes.h"
#include "core/CoreTypes.h"
#include "extras/ExtrasTypes.h"
#include "input/InputTypes.h"
#include "leaderboard/LeaderboardTypes.h"
#include "menus/MenuTypes.h"
#include "platform/PlatformTypes.h"
#include "platform/core/TypeRegistry.h"
#include "shop/ShopTypes.h"
#include "track/DriverTypes.h"
#include "track/RaceTypes.h"
#include "track/TrackTypes.h"

namespace Zo::Boot {

void RegisterGameTypes() {
    // Each subsystem registers its own types; a type whose base comes later waits for it, so
    // this list may be in any order.
    Platform::RegisterPlatformTypes();
    Zo::RegisterCoreTypes();
    Zo::RegisterAudioGameTypes();
    Zo::RegisterInputTypes();
    Zo::RegisterLeaderboardTypes();
    Zo::RegisterMenuTypes();
    Game::RegisterCarTypes();
    Game::RegisterTrackTypes();
    Game::RegisterRaceTypes();
    Game::RegisterDriverTypes();
    Game::RegisterCameraTypes();
    Game::RegisterExtrasTypes();
    Game::RegisterShopTypes();
    Platform::TypeRegistry::Get().RequireComplete();
}

}  // namespace Zo::Boot
