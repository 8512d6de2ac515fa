#pragma once
#include <map>
#include <vector>

#include "audio/AudioID.h"
#include "car/CarAudioData.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector2.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

namespace Platform {
template <class T>
class TypeBuilder;
class AudioSource;
}  // namespace Platform

namespace Game {

// The car's own sounds: the looping engine whose pitch follows the speed, the tyre squeal that
// fades in and wobbles in pitch while tyre marks are drawn, and one-shots by AudioID whose clips,
// volumes and pitch ranges come from the global sound table.
class CarAudio final : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<CarAudio>& t);

    // Pitch units per second of the squeal's wobble.
    static constexpr float TirePitchSpeed = 0.25f;

    // Called by the car's controller. The engine volume is scaled on every call (so twice scales
    // it twice); the other volumes are set afresh.
    void Initialize();
    // t = horizontal speed / top speed, clamped to 0..1.
    void SetEngine(float t);
    void PlayTireBrake();
    void StopTireBrake();
    // Nothing for ids this car has no sound for.
    void PlaySoundWithID(Zo::Managers::AudioID id);

    void OnDestroy() override;

    const std::map<Zo::Managers::AudioID, CarAudioData>& GeneralSounds() const { return generalSounds; }

    // Authored.
    std::vector<CarAudioData> carAudios;
    float volumeMultiplier = 1;
    Platform::Ref<Platform::AudioSource> engineSource;
    Platform::Vector2 engineSoundPitch{1, 1};  // at standstill, at top speed
    Platform::Ref<Platform::AudioSource> tireSource;
    Platform::Vector2 tireVolume{0, 1};  // off, on (before volumeMultiplier)
    Platform::Vector2 tirePitch{1, 1};   // range of the wobble
    float fadeDuration = 0.2f;

private:
    void SetTireVolume(float volume, float duration, Platform::Ease easing, Platform::TweenCallback onComplete);
    void RandomTirePitch();

    std::map<Zo::Managers::AudioID, CarAudioData> generalSounds;
    Platform::Tween tireVolumeTween;
    Platform::Tween tirePitchTween;
};

}  // namespace Game
