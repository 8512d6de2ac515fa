#include "car/CarAudioTypes.h"

#include "audio/AudioGameTypes.h"
#include "car/CarAudio.h"
#include "car/CarAudioData.h"
#include "platform/core/Reflection.h"

namespace Game {

void RegisterCarAudioTypes() {
    Zo::RegisterAudioGameTypes();
    Platform::RegisterStruct<CarAudioData>("Game.CarAudioData");
    Platform::RegisterComponent<CarAudio>("Game.CarAudio");
}

}  // namespace Game
