/*
 * Checks how mixer settings turn into what the audio device applies per group: a gain and a
 * low-pass cut-off. Named parameters on an AudioMixer are set, read, clamped and cleared, then a
 * frame is stepped and the headless backend is asked what reached it. The fixture starts one
 * looping music voice, so group effects can be told apart from the voice's own gain. Device values
 * are read after StepFrames, whereas GetFloat and the mixer's GroupGain are read straight after a
 * change.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/HeadlessAudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/support/EngineWorld.h"
#include "platform/tween/TweenManager.h"

using namespace Platform;

namespace {

// Assets outlive the engine, as they do in the game: a base ahead of the engine's world.
struct MixerAssets {
    AudioMixer mixer;
    AudioMixerGroup sound, music;
    AudioClip theme;

    MixerAssets() {
        sound.SetName("Sound");
        music.SetName("Music");
        theme.SetName("Theme");
        theme.length = 30;
        mixer.AddGroup(sound);
        mixer.AddGroup(music);
        // The last value in each entry is the parameter's starting value, and also the one
        // ClearFloat goes back to: the cut-off starts at 5000 and reads 5000 again once cleared.
        mixer.exposedParameters = {
            {"SoundVolume", &sound, MixerParameterKind::Volume, 0},
            {"MusicVolume", &music, MixerParameterKind::Volume, 0},
            {"MusicLowpass", &music, MixerParameterKind::Lowpass, 5000},
        };
    }
};

struct MixerWorld : MixerAssets, Testing::EngineWorld {
    HeadlessAudioBackend* device = nullptr;
    AudioSource* musicSource = nullptr;

    // Base classes are built before members, so audioDevice is already filled in by EngineWorld
    // when device copies it.
    MixerWorld() : EngineWorld({.audio = true}), device(audioDevice) {
        musicSource = GameObject::Create("Music")->AddComponent<AudioSource>();
        musicSource->clip = &theme;
        musicSource->loop = true;
        musicSource->outputAudioMixerGroup = &music;
        musicSource->Play();
    }
};

TEST(AudioMixer, DecibelsMapToLinearGain) {
    // Gain is 10^(dB/20): -20 gives 0.1 and 20 gives 10. The outer rows pin the limits, with -200
    // landing on the same 0 as -80 and 40 held to the same 10 as 20.
    const struct {
        float db;
        float gain;
    } cases[] = {{0, 1}, {-80, 0}, {-200, 0}, {-6.0206f, 0.5f}, {-20, 0.1f}, {20, 10}, {40, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.db);
        EXPECT_NEAR(DecibelsToLinear(c.db), c.gain, 1e-4);
    }
    // NaN must come out as silence, since a NaN gain would spread through whatever it is
    // multiplied with.
    EXPECT_FLOAT_EQ(DecibelsToLinear(std::nanf("")), 0.0f);
    EXPECT_NEAR(LinearToDecibels(0.5f), -6.0206f, 1e-3);
    EXPECT_FLOAT_EQ(LinearToDecibels(0), kMixerMinDecibels);
}

TEST(AudioMixer, ParametersAreSetAndReadByName) {
    MixerWorld w;
    float v = 1;
    EXPECT_TRUE(w.mixer.GetFloat("MusicLowpass", v));
    EXPECT_FLOAT_EQ(v, 5000);
    EXPECT_TRUE(w.mixer.SetFloat("MusicLowpass", 100));
    EXPECT_TRUE(w.mixer.GetFloat("MusicLowpass", v));
    EXPECT_FLOAT_EQ(v, 100);

    EXPECT_FALSE(w.mixer.SetFloat("Nope", 1));
    // The sentinel 7 differs from the values read earlier, so a failed read that wrote to its
    // output would show.
    v = 7;
    EXPECT_FALSE(w.mixer.GetFloat("Nope", v));
    EXPECT_FLOAT_EQ(v, 7);  // untouched
    EXPECT_FALSE(w.mixer.SetFloat("SoundVolume", std::nanf("")));

    // Ranges: the mixer floor and the audible band.
    EXPECT_TRUE(w.mixer.SetFloat("SoundVolume", -500));
    w.mixer.GetFloat("SoundVolume", v);
    EXPECT_FLOAT_EQ(v, kMixerMinDecibels);
    EXPECT_TRUE(w.mixer.SetFloat("MusicLowpass", 1e9f));
    w.mixer.GetFloat("MusicLowpass", v);
    EXPECT_FLOAT_EQ(v, kLowpassOpenHz);

    EXPECT_TRUE(w.mixer.ClearFloat("MusicLowpass"));
    w.mixer.GetFloat("MusicLowpass", v);
    EXPECT_FLOAT_EQ(v, 5000);
}

TEST(AudioMixer, TheDeviceHearsEachGroupsGainAndCutOff) {
    MixerWorld w;
    w.mixer.SetFloat("SoundVolume", -80);
    w.mixer.SetFloat("MusicVolume", 0);
    w.mixer.SetFloat("MusicLowpass", 100);
    // The step carries the new values to the device, which is why each batch of SetFloat calls is
    // followed by one before the checks.
    w.engine.StepFrames(1);
    EXPECT_FLOAT_EQ(w.device->GroupGain(&w.sound), 0.0f);
    EXPECT_FLOAT_EQ(w.device->GroupGain(&w.music), 1.0f);
    EXPECT_FLOAT_EQ(w.device->GroupLowpass(&w.music), 100.0f);
    EXPECT_FLOAT_EQ(w.device->GroupLowpass(&w.sound), kLowpassOpenHz);  // the filter is on music only

    w.mixer.SetFloat("SoundVolume", 0);
    w.mixer.SetFloat("MusicVolume", -80);
    w.engine.StepFrames(1);
    EXPECT_FLOAT_EQ(w.device->GroupGain("Sound"), 1.0f);
    EXPECT_FLOAT_EQ(w.device->GroupGain("Music"), 0.0f);
    // The voice keeps its own gain; the group does the muting.
    ASSERT_EQ(w.device->Voices().size(), 1u);
    EXPECT_FLOAT_EQ(w.device->Voices()[0].gain, 1.0f);
    EXPECT_EQ(w.device->Voices()[0].group, &w.music);
}

TEST(AudioMixer, VolumeParametersOnOneGroupAddUp) {
    MixerWorld w;
    // Decibels add where gains multiply: -6.0206 twice makes -12.0412 dB, which is 0.5 * 0.5 =
    // 0.25. The sound group has no such entry and stays at 1.
    w.mixer.exposedParameters.push_back({"Duck", &w.music, MixerParameterKind::Volume, -6.0206f});
    w.mixer.SetFloat("MusicVolume", -6.0206f);
    EXPECT_NEAR(w.mixer.GroupGain(&w.music), 0.25f, 1e-4);
    EXPECT_FLOAT_EQ(w.mixer.GroupGain(&w.sound), 1.0f);
}

TEST(AudioMixer, RealTimeRampsReachTheDeviceWhileTheGameIsPaused) {
    MixerWorld w;
    Time::SetTimeScale(0);
    // The tween reads its start, 5000, through the getter and runs to 100 in one second. Thirty
    // frames at 1/60 s reach the middle, around 2550, and forty more pass the end, so the final
    // value is exactly 100. UpdateType::Real is what lets it move at time scale 0.
    w.engine.Tweens()
        .To([&] { float v = 0; w.mixer.GetFloat("MusicLowpass", v); return v; },
            [&](float v) { w.mixer.SetFloat("MusicLowpass", v); }, 100.0f, 1.0f)
        .SetEase(Ease::Linear)
        .SetUpdate(UpdateType::Real);
    w.engine.StepFrames(30, 1 / 60.f);
    float half = w.device->GroupLowpass(&w.music);
    EXPECT_LT(half, 5000.0f);
    EXPECT_GT(half, 100.0f);
    w.engine.StepFrames(40, 1 / 60.f);
    EXPECT_FLOAT_EQ(w.device->GroupLowpass(&w.music), 100.0f);
    EXPECT_TRUE(w.musicSource->IsPlaying());  // muffled, never stopped
}

TEST(AudioMixer, GroupsOfAnAddedMixerAreReportedWithNothingPlaying) {
    AudioMixer mixer;
    AudioMixerGroup fx;
    fx.SetName("Fx");
    mixer.exposedParameters = {{"FxVolume", &fx, MixerParameterKind::Volume, -80}};
    // Declared after the mixer and the group, so the engine is destroyed before the objects its
    // audio system points to.
    Engine engine;
    engine.AddSystem(std::make_unique<AudioSystem>());
    AudioSystem::Current()->AddMixer(&mixer);
    engine.StepFrames(1);
    // Unowned group: the mixer that lists it in a parameter sets it.
    EXPECT_FLOAT_EQ(AudioSystem::Current()->Headless()->GroupGain("Fx"), 0.0f);
}

}  // namespace
