/*
 * Ties one sound's authored record to the audio source that plays it. Initialize hands over the
 * source and starts the climb at the bottom; PlaySound then works out a pitch from currentPitch
 * and lastTime, which carry the climb from play to play and are not among the reflected fields.
 */
#include "audio/AudioData.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/core/Reflection.h"
#include "platform/core/Time.h"

namespace Zo::Managers::Audio {

void AudioData::Reflect(Platform::TypeBuilder<AudioData>& t) {
    t.Field("audioName", &AudioData::audioName)
        .Field("clip", &AudioData::clip)
        .Field("volume", &AudioData::volume)
        .Field("minPitch", &AudioData::minPitch)
        .Field("maxPitch", &AudioData::maxPitch)
        .Field("pitchIncrementValue", &AudioData::pitchIncrementValue)
        .Field("picthIncreaseMode", &AudioData::picthIncreaseMode)
        .Field("isMusic", &AudioData::isMusic);
}

void AudioData::Initialize(Platform::AudioSource* audioSource) {
    source = audioSource;
    lastTime = Platform::Time::GameTime();
    currentPitch = 0;
    if (!audioSource) return;
    audioSource->SetPitch(minPitch);
    audioSource->SetVolume(volume);
}

void AudioData::PlaySound() {
    Platform::AudioSource* s = source.Get();
    if (!s) return;
    if (picthIncreaseMode) {
        const float now = Platform::Time::GameTime();
        if (now - lastTime < MIN_TIME) {
            // With pitches 1 to 2 and an increment of 0.25, a first play after a long gap sounds
            // at 1, quick repeats at 1.25 and 1.5.
            currentPitch += pitchIncrementValue;
            // Only the applied pitch saturates; the position keeps counting.
            s->SetPitch(minPitch + std::clamp(currentPitch, 0.0f, 1.0f) * (maxPitch - minPitch));
        } else {
            Reset();
        }
        // The gap counts from the previous play, so steady plays 0.4 s apart keep climbing.
        lastTime = now;
    }
    // The source carries the sound's volume, so the one-shot plays at exactly that volume.
    s->SetVolume(volume);
    s->PlayOneShot(clip.Get(), 1.0f);
}

void AudioData::Reset() {
    currentPitch = 0;
    if (Platform::AudioSource* s = source.Get()) s->SetPitch(minPitch);
}

}  // namespace Zo::Managers::Audio
