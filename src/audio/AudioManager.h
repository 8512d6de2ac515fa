#pragma once
#include <map>

#include "audio/AudioID.h"
#include "core/managers/ManagerInterfaces.h"
#include "core/settings/IVolumeControl.h"
#include "platform/core/DataAsset.h"
#include "platform/tween/Tween.h"

namespace Platform {
template <class T>
class TypeBuilder;
class AudioMixer;
class AudioMixerGroup;
}  // namespace Platform

namespace Zo::Managers {

class SettingsManager;
class EventManager;

namespace Audio {
struct AudioData;
class ScriptableAudio;
}  // namespace Audio

namespace Events {
class EventArgs;
}

// Plays the named sounds and the looping music through the mixer's sound and music groups,
// switches the groups from the settings, and muffles the music whenever no level is being
// played. Sounds the level's outcome (fanfare, sting), a paid parking (chime) and the interface's
// clicks (restart, pause, resume, car choice) as the bus reports them. Held by the main manager,
// which initialises it once at start-up; that is when the sound device makes every clip.
class AudioManager final : public IAudioManager, public IVolumeControl {
public:
    static void Reflect(Platform::TypeBuilder<AudioManager>& t);

    // Exposed mixer parameters, by their authored names.
    static constexpr const char* SoundVolumeParameter = "SoundVolume";
    static constexpr const char* MusicVolumeParameter = "MusicVolume";
    static constexpr const char* MusicLowpassParameter = "MusicLowpass";
    static constexpr float MutedDecibels = -80.0f;
    static constexpr float OpenDecibels = 0.0f;
    static constexpr float MuffledHz = 100.0f;
    static constexpr float OpenHz = 5000.0f;
    static constexpr float LowpassFadeSeconds = 1.0f;

    ~AudioManager() override;

    // The audio manager the main manager holds, as this type, or none. Cars read the sound table
    // through it.
    static AudioManager* OfMainManager();

    // Sources for the table (once), the switches' volumes, the muffled music and the level-flow
    // listeners on the main manager's bus. Safe to call again: the sources are kept and the
    // listeners are not doubled.
    void Initialize() override;
    void PlayAudio(AudioID audioEnum);
    // The authored test sound; an authoring aid.
    void PlayTestAudio();
    // The record of a sound, or none when the table has no entry for it (or before Initialize).
    Audio::AudioData* GetSoundData(AudioID id) const;

    // At once; a running ramp of the same parameter is killed first.
    void SetSoundVolume(float volume);
    void SetMusicVolume(float volume);
    void SetMusicLowpass(float cutoffFreq);
    // From the mixer's current value to the target over `duration` seconds of real time, so it
    // proceeds while the game is paused. The last request for a parameter wins.
    void SetSoundVolume(float volume, float duration) override;
    void SetMusicVolume(float volume, float duration) override;
    void SetMusicLowpass(float cutoffFreq, float duration);

    bool IsInitialized() const { return isInitlialize; }
    // A level is being played: between its start and the next level load.
    bool IsStarted() const { return isStarted; }

    void OnDestroy() override;

    // Authored.
    Platform::AssetRef<Audio::ScriptableAudio> scriptableAudio;
    AudioID testAudioID = AudioID::Horn;
    Platform::AssetRef<Platform::AudioMixerGroup> soundMixerGroup;
    Platform::AssetRef<Platform::AudioMixerGroup> musicMixerGroup;

private:
    void CreateSources();
    void PrepareClips();
    void RegisterListeners(EventManager& bus);
    void SetAtOnce(Platform::Tween& tween, Platform::AudioMixer* mixer, const char* parameter, float value);
    void Fade(Platform::Tween& tween, Platform::AudioMixer* mixer, const char* parameter, float target,
              float duration);
    Platform::AudioMixer* SoundMixer() const;
    Platform::AudioMixer* MusicMixer() const;
    void KillTweens();
    void ReleaseSettings();

    // Event handlers (permanent listeners).
    void LevelStart(const Events::EventArgs* args);
    void LevelFail(const Events::EventArgs* args);
    void LevelSuccess(const Events::EventArgs* args);
    void OnRestartClick(const Events::EventArgs* args);
    void LevelLoaded(const Events::EventArgs* args);
    void OnPause(const Events::EventArgs* args);
    void OnResume(const Events::EventArgs* args);
    void SuccessPark(const Events::EventArgs* args);
    void OnSelectCar(const Events::EventArgs* args);

    std::map<AudioID, Audio::AudioData*> soundDict;  // into the table, which lives for the run
    bool isInitlialize = false;
    Platform::Tween soundTween;
    Platform::Tween musicTween;
    Platform::Tween musicLowpassTween;
    bool isStarted = false;
    SettingsManager* volumeSettings = nullptr;  // the settings manager that sends its fades here
};

}  // namespace Zo::Managers
