/*
 * Registers the one-shot entry and then the component whose carAudios list holds such entries,
 * each under a fixed name.
 */
#include "car/CarAudioTypes.h"

#include "car/CarAudio.h"
#include "car/CarAudioData.h"
#include "platform/core/Reflection.h"

namespace Game {

void RegisterCarAudioTypes() {
    Platform::RegisterStruct<CarAudioData>("Game.CarAudioData");
    Platform::RegisterComponent<CarAudio>("Game.CarAudio");
}

}  // namespace Game
