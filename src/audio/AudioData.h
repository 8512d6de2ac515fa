#pragma once
#include <string>

#include "platform/core/DataAsset.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector2.h"

namespace Platform {
template <class T>
class TypeBuilder;
class AudioClip;
class AudioSource;
}  // namespace Platform

namespace Zo::Managers::Audio {

// One sound of the sound table: its clip, volume and pitch range, and the source that plays it
// once the audio manager has started. Quick replays may climb in pitch.
struct AudioData {
    using Reflected = void;
    static void Reflect(Platform::TypeBuilder<AudioData>& t);

    // Replays closer together than this climb in pitch; a longer gap starts over.
    static constexpr float MIN_TIME = 0.5f;

    Platform::Ref<Platform::AudioSource> source;  // run-time
    std::string audioName;
    Platform::AssetRef<Platform::AudioClip> clip;
    float volume = 1;
    float minPitch = 1;
    float maxPitch = 1;
    float pitchIncrementValue = 0;
    bool picthIncreaseMode = false;
    bool isMusic = false;
    float currentPitch = 0;  // run-time: 0 = minPitch, 1 = maxPitch; may grow past 1
    float lastTime = 0;      // run-time: game time of the last play

    const std::string& AudioName() const { return audioName; }
    bool IsMusic() const { return isMusic; }
    float Volume() const { return volume; }
    Platform::Vector2 Pitch() const { return {minPitch, maxPitch}; }
    Platform::AudioClip* Clip() const { return clip.Get(); }

    // Takes the source that plays this sound and puts it at the bottom of the pitch range.
    void Initialize(Platform::AudioSource* audioSource);
    // Once, overlapping whatever the source still plays. Nothing before Initialize.
    void PlaySound();
    // Back to the bottom of the pitch range.
    void Reset();
};

}  // namespace Zo::Managers::Audio
