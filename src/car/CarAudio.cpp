/*
 * Plays a car's engine, tire and one-shot sounds. Initialize applies the volume multiplier and
 * files the one-shot entries by id, so it has to run before PlaySoundWithID can find anything. The
 * engine's pitch is set directly from a speed share, whereas the tire source is run by two tweens:
 * one fades its volume between a quiet and a loud level, the other keeps its pitch wandering. Each
 * tween has a single slot, and a new one replaces the one before it.
 */
#include "car/CarAudio.h"

#include <algorithm>
#include <cmath>

#include "audio/AudioData.h"
#include "audio/AudioManager.h"
#include "core/utility/GameRandom.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Reflection.h"
#include "platform/devices/Random.h"
#include "platform/tween/TweenManager.h"

namespace Game {

using Platform::AudioSource;
using Platform::Ref;
using Zo::Managers::AudioID;
using Zo::Managers::AudioManager;

void CarAudio::Reflect(Platform::TypeBuilder<CarAudio>& t) {
    t.Field("carAudios", &CarAudio::carAudios)
        .Field("volumeMultiplier", &CarAudio::volumeMultiplier)
        .Field("engineSource", &CarAudio::engineSource)
        .Field("engineSoundPitch", &CarAudio::engineSoundPitch)
        .Field("tireSource", &CarAudio::tireSource)
        .Field("tireVolume", &CarAudio::tireVolume)
        .Field("tirePitch", &CarAudio::tirePitch)
        .Field("fadeDuration", &CarAudio::fadeDuration);
    t.Method("PlayTireBrake", &CarAudio::PlayTireBrake).Method("StopTireBrake", &CarAudio::StopTireBrake);
}

void CarAudio::Initialize() {
    // The tire source starts at its quiet level, x; PlayTireBrake fades up to y and StopTireBrake
    // back down to x.
    if (AudioSource* tire = tireSource.Get()) tire->SetVolume(volumeMultiplier * tireVolume.x);
    // Scales the source's own volume in place, so Initialize is meant to run once: 0.8 with a
    // multiplier of 0.5 becomes 0.4, and a second run would make it 0.2.
    if (AudioSource* engine = engineSource.Get()) engine->SetVolume(engine->GetVolume() * volumeMultiplier);

    AudioManager* audio = AudioManager::OfMainManager();
    for (CarAudioData& entry : carAudios) {
        // Without a manager, or without data for the id, the entry keeps its authored clip, volume
        // and pitch and is still filed below.
        if (const auto* data = audio ? audio->GetSoundData(entry.audioID) : nullptr) {
            if (AudioSource* s = entry.source.Get()) {
                s->clip = data->clip;
                s->SetVolume(volumeMultiplier * data->Volume());
            }
            entry.pitch = data->Pitch();
        }
        // The first entry for an id wins.
        generalSounds.try_emplace(entry.audioID, entry);
    }
}

void CarAudio::SetEngine(float t) {
    AudioSource* engine = engineSource.Get();
    if (!engine) return;
    // A non-finite share is treated as 0 because a clamp would let NaN through to the pitch. With
    // pitches from 1 to 2, a share of 0.5 gives 1.5 and anything above 1 stays at 2.
    const float k = std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 0.0f;
    engine->SetPitch(engineSoundPitch.x + k * (engineSoundPitch.y - engineSoundPitch.x));
}

void CarAudio::PlayTireBrake() {
    AudioSource* tire = tireSource.Get();
    if (!tire) return;
    tire->Play();
    // The fade starts from the volume the source has now, so a squeal that returns halfway through
    // a fade-out rises from there without a jump.
    SetTireVolume(tireVolume.y * volumeMultiplier, fadeDuration, Platform::Ease::InOutSine, nullptr);
    RandomTirePitch();
}

void CarAudio::StopTireBrake() {
    if (!tireSource) return;
    // Runs once the fade-out is complete. Until then the source keeps playing and its pitch keeps
    // wandering, so the squeal dies away instead of being cut off.
    auto fadedOut = [this] {
        if (AudioSource* tire = tireSource.Get()) tire->Stop();
        tirePitchTween.Kill();
        tirePitchTween = {};
    };
    SetTireVolume(tireVolume.x * volumeMultiplier, fadeDuration, Platform::Ease::InOutSine,
                  Platform::Tied(this, fadedOut));
}

void CarAudio::PlaySoundWithID(AudioID id) {
    // An id with no filed entry is silently ignored, so a car needn't carry every sound.
    auto it = generalSounds.find(id);
    if (it != generalSounds.end()) it->second.Play();
}

void CarAudio::OnDestroy() {
    // Both are stopped here because the pitch tween starts a successor each time it completes and
    // has no end of its own.
    tireVolumeTween.Kill();
    tirePitchTween.Kill();
}

void CarAudio::SetTireVolume(float volume, float duration, Platform::Ease easing, Platform::TweenCallback onComplete) {
    // Killed without completing: a replaced fade-out must not stop a squeal that started again.
    tireVolumeTween.Kill();
    tireVolumeTween = {};
    // The tween's functions hold this reference instead of a raw pointer and check it at every
    // use, so a source that goes away during the fade is skipped.
    Ref<AudioSource> source = tireSource;
    if (!source) return;
    tireVolumeTween = Platform::Tweens()
                          .To([source] { return source ? source->GetVolume() : 0.0f; },
                              [source](float v) {
                                  if (AudioSource* s = source.Get()) s->SetVolume(v);
                              },
                              volume, duration)
                          .SetEase(easing)
                          .SetTarget(this);
    // Attached only when given: the fade-in passes null, as nothing has to follow it.
    if (onComplete) tireVolumeTween.OnComplete(std::move(onComplete));
}

// Starts an endless chain: each tween glides to a random pitch between tirePitch.x and
// tirePitch.y, then calls this again for the next. It ends when the fade-out completes, the
// component is destroyed or the source is gone.
void CarAudio::RandomTirePitch() {
    tirePitchTween.Kill();
    tirePitchTween = {};
    Ref<AudioSource> source = tireSource;
    if (!source) return;
    const float target = Zo::Utility::CosmeticRandom().Range(tirePitch.x, tirePitch.y);
    // Speed based: the wobble's length follows from how far the pitch has to go.
    tirePitchTween = Platform::Tweens()
                         .To([source] { return source ? source->GetPitch() : 1.0f; },
                             [source](float v) {
                                 if (AudioSource* s = source.Get()) s->SetPitch(v);
                             },
                             target, TirePitchSpeed)
                         .SetSpeedBased()
                         .SetEase(Platform::Ease::InOutSine)
                         .SetTarget(this)
                         .OnComplete(Platform::Tied(this, [this] {
                             tirePitchTween = {};  // this one is done; the next wobble takes the slot
                             RandomTirePitch();
                         }));
}

}  // namespace Game
