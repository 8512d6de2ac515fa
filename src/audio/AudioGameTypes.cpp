/*
 * Makes the audio types known to the reflection system under the names content uses.
 */
#include "audio/AudioGameTypes.h"

#include "audio/AudioID.h"
#include "audio/AudioManager.h"
#include "audio/ScriptableAudio.h"
#include "platform/core/Reflection.h"

namespace Zo {

void RegisterAudioGameTypes() {
    using namespace Platform;
    using Zo::Managers::AudioID;
    std::vector<std::pair<std::string, int>> ids;
    // Each name is paired with its own value, so a new id needs both a larger AudioIDCount and a
    // case in AudioIDName, or it registers under an empty name.
    for (int i = 0; i < Managers::AudioIDCount; ++i) ids.emplace_back(Managers::AudioIDName(static_cast<AudioID>(i)), i);
    RegisterEnum<AudioID>("AudioID", std::move(ids));
    RegisterStruct<Managers::Audio::AudioData>("Zo.Managers.Audio.AudioData");
    RegisterAsset<Managers::Audio::ScriptableAudio>("Zo.Managers.Audio.ScriptableAudio");
    RegisterComponent<Managers::AudioManager>("Zo.Managers.AudioManager");
}

}  // namespace Zo
