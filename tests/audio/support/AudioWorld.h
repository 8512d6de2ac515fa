#pragma once
// A manager scene with sound: the manager world (core/support/ManagerWorld.h) with the headless
// audio device, a main manager whose start-up made the event bus and read the switches, and an
// initialised audio manager over a sound table built here. Used by the audio and car tests.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioGameTypes.h"
#include "audio/AudioID.h"
#include "audio/AudioManager.h"
#include "audio/ScriptableAudio.h"
#include "core/CoreTypes.h"
#include "core/assets/AssetManager.h"
#include "core/events/EventManager.h"
#include "core/managers/MainManager.h"
#include "core/settings/SettingsManager.h"
#include "core/support/ManagerWorld.h"
#include "platform/PlatformTypes.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/HeadlessAudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PrefsStore.h"

namespace AudioTest {

// One row of the sound table.
struct SoundSpec {
    std::string name;  // audioName; the clip is "<name>Clip"
    float volume = 1;
    float minPitch = 1;
    float maxPitch = 1;
    float increment = 0;
    bool climbs = false;
    bool music = false;
};

// The ten sounds in AudioID order, then the music.
inline std::vector<SoundSpec> DefaultSounds() {
    return {
        {"Horn", 0.8f, 0.9f, 1.1f, 0, false, false},
        {"Crash", 0.6f, 0.8f, 1.2f, 0, false, false},
        {"Water", 1.0f, 1.0f, 1.0f, 0, false, false},
        {"Poonton", 0.5f, 0.7f, 0.9f, 0, false, false},
        {"Explosion", 0.9f, 0.95f, 1.05f, 0, false, false},
        {"Slot", 0.7f, 1.0f, 2.0f, 0.25f, true, false},
        {"ParkChime", 0.8f, 1.0f, 1.0f, 0, false, false},
        {"UIClick", 0.6f, 1.0f, 1.0f, 0, false, false},
        {"WinFanfare", 0.9f, 1.0f, 1.0f, 0, false, false},
        {"FailSting", 0.9f, 1.0f, 1.0f, 0, false, false},
        {"Music", 0.4f, 1.0f, 1.0f, 0, false, true},
    };
}

struct WorldOptions {
    bool soundOn = true;
    bool musicOn = true;
    std::vector<SoundSpec> sounds = DefaultSounds();
};

// The sound table and the mixer it plays through, built here from the sound specs: a base ahead
// of the manager world, so they outlive the engine, as assets do in the game.
class SoundAssets {
public:
    explicit SoundAssets(const std::vector<SoundSpec>& sounds) { BuildAssets(sounds); }

    std::vector<std::unique_ptr<Platform::AudioClip>> clips;
    Platform::AudioMixer mixer;
    Platform::AudioMixerGroup soundGroup;
    Platform::AudioMixerGroup musicGroup;
    Zo::Managers::Audio::ScriptableAudio table;

private:
    void BuildAssets(const std::vector<SoundSpec>& sounds) {
        using Platform::MixerParameterKind;
        mixer.SetName("GameMixer");
        soundGroup.SetName("Sound");
        musicGroup.SetName("Music");
        mixer.AddGroup(soundGroup);
        mixer.AddGroup(musicGroup);
        // Authored open, so a start-up that forgets to muffle the music shows.
        mixer.exposedParameters = {
            {"SoundVolume", &soundGroup, MixerParameterKind::Volume, 0.0f},
            {"MusicVolume", &musicGroup, MixerParameterKind::Volume, 0.0f},
            {"MusicLowpass", &musicGroup, MixerParameterKind::Lowpass, 5000.0f},
        };
        for (const SoundSpec& s : sounds) {
            auto clip = std::make_unique<Platform::AudioClip>();
            clip->SetName(s.name + "Clip");
            clip->length = s.music ? 60.0f : 0.4f;
            Zo::Managers::Audio::AudioData d;
            d.audioName = s.name;
            d.clip = clip.get();
            d.volume = s.volume;
            d.minPitch = s.minPitch;
            d.maxPitch = s.maxPitch;
            d.pitchIncrementValue = s.increment;
            d.picthIncreaseMode = s.climbs;
            d.isMusic = s.music;
            table.audioData.push_back(d);
            clips.push_back(std::move(clip));
        }
    }
};

class AudioWorld : public SoundAssets, public Testing::ManagerWorld {
public:
    explicit AudioWorld(WorldOptions options = {})
        : SoundAssets(options.sounds), ManagerWorld(ManagerOptionsOf(options)), device(audioDevice) {
        settings.Initialize();  // whatever step the start-up stopped at, the switches are read

        auto* go = Platform::GameObject::Create("AudioManager");
        audio = go->AddComponent<Zo::Managers::AudioManager>();
        audio->scriptableAudio = &table;
        audio->soundMixerGroup = &soundGroup;
        audio->musicMixerGroup = &musicGroup;
        audio->Initialize();
        main->audioManager = audio;
    }

    float Param(const char* name) const {
        float v = std::nanf("");
        EXPECT_TRUE(mixer.GetFloat(name, v)) << name;
        return v;
    }
    void Raise(Zo::Managers::Events::EventTypes type) { main->GetEventManager()->InvokeEvent(type); }
    // Frames of 1/60 s of wall time, whatever the time scale.
    void StepReal(float seconds) { engine.StepFrames(static_cast<int>(std::lround(seconds * 60.0f)), 1.0f / 60.0f); }
    Platform::AudioClip* Clip(const std::string& soundName) {
        for (auto& c : clips)
            if (c->GetName() == soundName + "Clip") return c.get();
        return nullptr;
    }
    // Pitches of every play of a clip so far, in order.
    std::vector<float> PitchesOf(const std::string& clipName) const {
        std::vector<float> out;
        for (const auto& p : device->Plays())
            if (p.clip == clipName) out.push_back(p.pitch);
        return out;
    }

    Platform::HeadlessAudioBackend* device = nullptr;
    Zo::Managers::AudioManager* audio = nullptr;

private:
    static Testing::ManagerOptions ManagerOptionsOf(const WorldOptions& options) {
        Testing::ManagerOptions o;
        o.engine = {.audio = true, .types = [] {
                        Platform::RegisterPlatformTypes();
                        Zo::RegisterCoreTypes();
                        Zo::RegisterAudioGameTypes();
                    }};
        o.settings = true;
        o.stored = [soundOn = options.soundOn, musicOn = options.musicOn](Platform::PrefsStore& prefs) {
            if (!soundOn) prefs.SetInt("SoundFxState", 0);
            if (!musicOn) prefs.SetInt("MusicState", 0);
        };
        return o;
    }
};

}  // namespace AudioTest
