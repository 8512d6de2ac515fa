#pragma once
#include <vector>

#include "audio/AudioData.h"
#include "platform/core/DataAsset.h"

namespace Platform {
class AudioClip;
}

namespace Zo::Managers::Audio {

// The sound table: entry i is the sound with AudioID value i. Entries past the last AudioID
// value are not reachable by id; the music lives there (flagged isMusic).
class ScriptableAudio final : public Platform::DataAsset {
public:
    static void Reflect(Platform::TypeBuilder<ScriptableAudio>& t);

    std::vector<AudioData>& GetAudioData() { return audioData; }
    const std::vector<AudioData>& GetAudioData() const { return audioData; }

    std::vector<AudioData> audioData;
    // Clips the game plays outside the table (the cars' engines and tyres), made ready with the
    // table's at start-up.
    std::vector<Platform::AssetRef<Platform::AudioClip>> otherClips;
};

}  // namespace Zo::Managers::Audio
