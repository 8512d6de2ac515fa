#pragma once
#include <optional>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Component.h"

namespace Platform {

template <class T>
class TypeBuilder;
class AudioSystem;

// Plays clips on a game object: one main play (Play/Stop, may loop) plus any number of
// overlapping one-shots. Playback runs on the device clock, i.e. real time times pitch, so the
// music keeps going while the game is paused at time scale 0. Disabling the source stops it;
// enabling it with playOnAwake starts its clip again.
class AudioSource final : public Component {
public:
    static void Reflect(TypeBuilder<AudioSource>& t);
    ~AudioSource() override;

    AssetRef<AudioClip> clip;
    AssetRef<AudioMixerGroup> outputAudioMixerGroup;
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;

    float GetVolume() const;
    void SetVolume(float value);  // clamped to 0..1
    float GetPitch() const;
    void SetPitch(float value);   // clamped to 0..3: no reverse playback

    // The clip from its start; restarts a play that is running. Nothing without a clip; refused
    // (with a log line) while the source is disabled or its object inactive.
    void Play();
    // `oneShotClip` once at volume x volumeScale, overlapping whatever else this source plays.
    void PlayOneShot(AudioClip* oneShotClip, float volumeScale = 1.0f);
    // Stops the main play and every one-shot.
    void Stop();
    void Pause();
    void UnPause();
    bool IsPaused() const { return paused; }
    // The main play or a one-shot is sounding (a paused source is not playing).
    bool IsPlaying() const;
    size_t OneShotCount() const { return oneShots.size(); }

    // Position of the main play in seconds (0 when stopped); setting it seeks.
    float GetTime() const;
    void SetTime(float seconds);
    VoiceId MainVoice() const { return main ? main->id : 0; }

    void OnEnable() override;
    void OnDisable() override;

    // The audio system's side: playback advance and per-frame state.
    void AttachSystem(AudioSystem* system);
    void DetachSystem();
    void Advance(float realDelta);
    void PublishVoices(IAudioBackend& backend) const;

private:
    struct Voice {
        VoiceId id = 0;
        AssetRef<AudioClip> clip;
        float scale = 1;
        float time = 0;
        bool oneShot = false;
    };
    AudioVoice Describe(const Voice& v) const;
    void StartVoice(Voice& v);
    void StopVoice(Voice& v);
    bool CanPlay();

    float volume = 1;
    float pitch = 1;
    bool paused = false;
    std::optional<Voice> main;
    std::vector<Voice> oneShots;
    AudioSystem* system = nullptr;
};

}  // namespace Platform
