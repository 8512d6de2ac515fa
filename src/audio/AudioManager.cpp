/*
 * Builds one audio source per entry of the sound table, then turns bus events into sounds and
 * lowpass ramps on the music. Initialize does the set-up in order: sources and clips once, then
 * mixers, volumes, the settings link and the listeners. Sounds go from an id through soundDict to
 * the table's record, which plays itself; volume and lowpass requests go through SetAtOnce or
 * Fade, with one tween kept per parameter. isStarted decides whether pausing and resuming may
 * touch the lowpass.
 */
#include "audio/AudioManager.h"

#include "audio/ScriptableAudio.h"
#include "core/events/EventManager.h"
#include "core/managers/MainManager.h"
#include "core/settings/SettingsManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneManager.h"
#include "platform/tween/TweenManager.h"

namespace Zo::Managers {

using Events::EventTypes;
using Events::Listener;

void AudioManager::Reflect(Platform::TypeBuilder<AudioManager>& t) {
    t.Field("scriptableAudio", &AudioManager::scriptableAudio)
        .Field("testAudioID", &AudioManager::testAudioID)
        .Field("soundMixerGroup", &AudioManager::soundMixerGroup)
        .Field("musicMixerGroup", &AudioManager::musicMixerGroup);
    t.Method("Initialize", &AudioManager::Initialize).Method("PlayTestAudio", &AudioManager::PlayTestAudio);
}

// Covers a manager destroyed without OnDestroy. After OnDestroy this does nothing, since
// volumeSettings is already null.
AudioManager::~AudioManager() {
    ReleaseSettings();
}

// Gives null both when there is no main manager and when it holds another kind of audio manager,
// so callers must check.
AudioManager* AudioManager::OfMainManager() {
    MainManager* main = MainManager::Instance();
    return main ? dynamic_cast<AudioManager*>(main->GetAudioManager()) : nullptr;
}

void AudioManager::OnDestroy() {
    KillTweens();
    ReleaseSettings();
}

void AudioManager::Initialize() {
    // Only the sources and clips are guarded; a repeated call still applies the switches, muffles
    // the music and registers again. A second CreateSources would add another set of sources and
    // start the music twice.
    if (!isInitlialize) {
        isInitlialize = true;
        CreateSources();
        PrepareClips();
    }
    // Groups of the mixer are reported to the device even while nothing plays on them.
    if (auto* system = Platform::Engine::Current().GetSystem<Platform::AudioSystem>()) {
        system->AddMixer(SoundMixer());
        system->AddMixer(MusicMixer());
    }

    MainManager* main = MainManager::Instance();
    SettingsManager* settings = main ? main->GetSettingsManager() : nullptr;
    // Without a settings manager both groups count as switched on.
    const bool soundOn = settings ? settings->SoundFx() : true;
    const bool musicOn = settings ? settings->Music() : true;
    SetSoundVolume(soundOn ? OpenDecibels : MutedDecibels);
    SetMusicVolume(musicOn ? OpenDecibels : MutedDecibels);
    SetMusicLowpass(MuffledHz);  // the music starts muffled, until the first level starts

    if (settings) {
        settings->SetVolumeControl(this);
        // Remembered so that ReleaseSettings can take this object off the same settings manager
        // later.
        volumeSettings = settings;
    }
    if (EventManager* bus = main ? main->GetEventManager() : nullptr) RegisterListeners(*bus);
}

void AudioManager::CreateSources() {
    Audio::ScriptableAudio* table = scriptableAudio.Get();
    if (!table) return;
    std::vector<Audio::AudioData>& records = table->GetAudioData();
    // Entries past the last id (the music) get their sources too; only the ids are indexable.
    for (size_t i = 0; i < records.size(); ++i) {
        Audio::AudioData& record = records[i];
        // A table shorter than the ids has its music where a later id would be: that is no sound.
        if (i < static_cast<size_t>(AudioIDCount) && !record.IsMusic()) soundDict[static_cast<AudioID>(i)] = &record;
        auto* source = GetGameObject()->AddComponent<Platform::AudioSource>();
        // Comes before Play below, so the music starts at its authored pitch and volume.
        record.Initialize(source);
        if (record.IsMusic()) {
            source->outputAudioMixerGroup = musicMixerGroup;
            source->loop = true;
            source->clip = record.clip;
            source->playOnAwake = true;  // re-enabling the manager's object resumes the music
            source->Play();
        } else {
            source->outputAudioMixerGroup = soundMixerGroup;
            source->playOnAwake = false;
        }
    }
}

void AudioManager::PrepareClips() {
    auto* system = Platform::Engine::Current().GetSystem<Platform::AudioSystem>();
    Audio::ScriptableAudio* table = scriptableAudio.Get();
    if (!system || !table) return;
    for (const Audio::AudioData& record : table->GetAudioData()) system->PrepareClip(record.Clip());
    for (const auto& clip : table->otherClips) system->PrepareClip(clip.Get());
}

void AudioManager::RegisterListeners(EventManager& bus) {
    struct Entry {
        EventTypes type;
        void (AudioManager::*handler)(const Events::EventArgs*);
    };
    // One table keeps each event next to its handler; a new event needs only a row here and a
    // handler of the same signature.
    static constexpr Entry entries[] = {
        {EventTypes::LevelStart, &AudioManager::LevelStart},
        {EventTypes::LevelFail, &AudioManager::LevelFail},
        {EventTypes::LevelSuccess, &AudioManager::LevelSuccess},
        {EventTypes::OnRestartClick, &AudioManager::OnRestartClick},
        {EventTypes::LevelLoaded, &AudioManager::LevelLoaded},
        {EventTypes::OnPause, &AudioManager::OnPause},
        {EventTypes::OnResume, &AudioManager::OnResume},
        {EventTypes::SuccessPark, &AudioManager::SuccessPark},
        {EventTypes::OnSelectCar, &AudioManager::OnSelectCar},
    };
    for (const Entry& e : entries) {
        const Listener listener = Listener::Make(this, e.handler);
        // A repeated start-up must not hear each event twice.
        bus.Unregister(e.type, listener);
        bus.Register(e.type, listener);
    }
}

void AudioManager::PlayAudio(AudioID audioEnum) {
    // An id without a record is silently skipped, so event handlers need not know whether the
    // table is complete.
    if (Audio::AudioData* data = GetSoundData(audioEnum)) data->PlaySound();
}

void AudioManager::PlayTestAudio() { PlayAudio(testAudioID); }

// In a table of eight entries with the music at index 7, UIClick (7) finds nothing here, because
// CreateSources leaves music out of the dictionary.
Audio::AudioData* AudioManager::GetSoundData(AudioID id) const {
    auto it = soundDict.find(id);
    return it == soundDict.end() ? nullptr : it->second;
}

// ----- mixer parameters

Platform::AudioMixer* AudioManager::SoundMixer() const {
    return soundMixerGroup ? soundMixerGroup->GetMixer() : nullptr;
}

Platform::AudioMixer* AudioManager::MusicMixer() const {
    return musicMixerGroup ? musicMixerGroup->GetMixer() : nullptr;
}

void AudioManager::SetAtOnce(Platform::Tween& tween, Platform::AudioMixer* mixer, const char* parameter, float value) {
    // Killed before the value is set; a ramp left running would overwrite it on its next update.
    tween.Kill();
    tween = {};
    if (mixer) mixer->SetFloat(parameter, value);
}

void AudioManager::Fade(Platform::Tween& tween, Platform::AudioMixer* mixer, const char* parameter, float target,
                        float duration) {
    // The old ramp goes even when no new one can start, so two ramps never write the same
    // parameter.
    tween.Kill();
    tween = {};
    if (!mixer) return;
    // Written as a negation so that a NaN duration also sets the target at once, like zero and
    // negative ones.
    if (!(duration > 0)) {
        mixer->SetFloat(parameter, target);
        return;
    }
    // The start is read from the mixer once, not taken from the previous target, so a reversed
    // fade does not jump: a lowpass cut off at 3000 Hz on its way to 5000 heads back to 100 from
    // 3000.
    float from = 0;
    if (!mixer->GetFloat(parameter, from)) return;  // the mixer does not expose it
    // The mixer is an asset and lives for the run, so the tween may hold it.
    tween = Platform::Tweens()
                .To([from] { return from; }, [mixer, parameter](float v) { mixer->SetFloat(parameter, v); },
                    target, duration)
                .SetUpdate(Platform::UpdateType::Real)
                .SetTarget(this);
}

void AudioManager::SetSoundVolume(float volume) { SetAtOnce(soundTween, SoundMixer(), SoundVolumeParameter, volume); }
void AudioManager::SetMusicVolume(float volume) { SetAtOnce(musicTween, MusicMixer(), MusicVolumeParameter, volume); }
void AudioManager::SetMusicLowpass(float cutoffFreq) {
    SetAtOnce(musicLowpassTween, MusicMixer(), MusicLowpassParameter, cutoffFreq);
}

void AudioManager::SetSoundVolume(float volume, float duration) {
    Fade(soundTween, SoundMixer(), SoundVolumeParameter, volume, duration);
}
void AudioManager::SetMusicVolume(float volume, float duration) {
    Fade(musicTween, MusicMixer(), MusicVolumeParameter, volume, duration);
}
void AudioManager::SetMusicLowpass(float cutoffFreq, float duration) {
    Fade(musicLowpassTween, MusicMixer(), MusicLowpassParameter, cutoffFreq, duration);
}

// The ramps are targeted at this component, so they end with it. Clearing the handles leaves
// nothing to kill on a later request.
void AudioManager::KillTweens() {
    soundTween.Kill();
    musicTween.Kill();
    musicLowpassTween.Kill();
    soundTween = musicTween = musicLowpassTween = {};
}

// Runs from both OnDestroy and the destructor; the null check and the reset below make the second
// run harmless.
void AudioManager::ReleaseSettings() {
    // The settings asset outlives this component; it must not keep sending fades here.
    if (volumeSettings) volumeSettings->SetVolumeControl(nullptr);
    volumeSettings = nullptr;
}

// ----- level flow

void AudioManager::LevelStart(const Events::EventArgs*) {
    // Ramps from whatever the lowpass is now, normally the muffled 100 Hz set by Initialize or by
    // the end of the last level, up to 5000 Hz in one second.
    SetMusicLowpass(OpenHz, LowpassFadeSeconds);
    isStarted = true;
}

void AudioManager::LevelFail(const Events::EventArgs*) {
    SetMusicLowpass(MuffledHz, LowpassFadeSeconds);
    // The sting goes through the sound group, so the lowpass on the music mixer's parameter is
    // requested separately from it.
    PlayAudio(AudioID::FailSting);
}

void AudioManager::LevelSuccess(const Events::EventArgs*) {
    SetMusicLowpass(MuffledHz, LowpassFadeSeconds);
    PlayAudio(AudioID::WinFanfare);
}

void AudioManager::OnRestartClick(const Events::EventArgs*) {
    SetMusicLowpass(MuffledHz, LowpassFadeSeconds);
    PlayAudio(AudioID::UIClick);
}

void AudioManager::SuccessPark(const Events::EventArgs*) { PlayAudio(AudioID::ParkChime); }
void AudioManager::OnSelectCar(const Events::EventArgs*) { PlayAudio(AudioID::UIClick); }
// Until the next LevelStart, pausing and resuming leave the lowpass alone.
void AudioManager::LevelLoaded(const Events::EventArgs*) { isStarted = false; }

void AudioManager::OnPause(const Events::EventArgs*) {
    PlayAudio(AudioID::UIClick);
    // Only the ramp depends on the level; the click sounds either way.
    if (isStarted) SetMusicLowpass(MuffledHz, LowpassFadeSeconds);
}

void AudioManager::OnResume(const Events::EventArgs*) {
    PlayAudio(AudioID::UIClick);
    // Without the check, resuming on a loaded level that has not started would open the music too
    // early.
    if (isStarted) SetMusicLowpass(OpenHz, LowpassFadeSeconds);
}

}  // namespace Zo::Managers
