/*
 * Exercises AudioSource against a headless device that records plays and keeps a list of live
 * voices, so playback can be checked without sound hardware. A test usually builds an AudioWorld,
 * makes a source, steps frames of a fixed length and compares the source's own state with the
 * device's voices. Time moves only through StepFrames, which makes positions plain arithmetic:
 * frames times step times pitch. Later tests cover a system added after playback began and loading
 * sources and mixers from JSON.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTypes.h"
#include "platform/audio/HeadlessAudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/support/EngineWorld.h"
#include "platform/support/FakeLoadContext.h"

using namespace Platform;

namespace {

// Assets outlive the engine, as they do in the game: a base ahead of the engine's world.
struct AudioAssets {
    AudioClip horn, engineLoop, crash;
    AudioMixer mixer;
    AudioMixerGroup sound, music;

    AudioAssets() {
        horn.SetName("Horn");
        horn.length = 1.0f;
        engineLoop.SetName("Engine");
        engineLoop.length = 2.0f;
        crash.SetName("Crash");
        crash.length = 0.5f;
        mixer.SetName("Mixer");
        sound.SetName("Sound");
        music.SetName("Music");
        mixer.AddGroup(sound);
        mixer.AddGroup(music);
    }
};

struct AudioWorld : AudioAssets, Testing::EngineWorld {
    AudioSystem* audio = nullptr;
    HeadlessAudioBackend* device = nullptr;

    AudioWorld() : EngineWorld({.audio = true}), audio(audioSystem), device(audioDevice) {}
    // The clip is assigned after AddComponent has already enabled the source on an active object.
    // Play-on-awake, which is on by default, therefore finds no clip and starts nothing, and the
    // play log is still empty when a test makes its first call.
    AudioSource* Source(const char* name, AudioClip* clip, AudioMixerGroup* group = nullptr) {
        auto* s = GameObject::Create(name)->AddComponent<AudioSource>();
        s->clip = clip;
        s->outputAudioMixerGroup = group;
        return s;
    }
};

TEST(AudioSource, PlayAndOneShotsAreLoggedAndStopEndsEveryVoice) {
    AudioWorld w;
    AudioSource* src = w.Source("Car", &w.horn, &w.sound);
    src->SetVolume(0.8f);
    src->SetPitch(1.5f);
    src->Play();
    // A one-shot's volume scales the source's own: 0.5 * 0.8 gives the 0.4 expected in the log
    // below.
    src->PlayOneShot(&w.crash, 0.5f);
    src->PlayOneShot(&w.crash, 1.0f);

    ASSERT_EQ(w.device->Plays().size(), 3u);
    const AudioPlayEvent& main = w.device->Plays()[0];
    EXPECT_EQ(main.source, "Car");
    EXPECT_EQ(main.clip, "Horn");
    EXPECT_EQ(main.group, "Sound");
    EXPECT_FLOAT_EQ(main.volume, 0.8f);
    EXPECT_FLOAT_EQ(main.pitch, 1.5f);
    EXPECT_FALSE(main.oneShot);
    EXPECT_TRUE(w.device->Plays()[1].oneShot);
    EXPECT_FLOAT_EQ(w.device->Plays()[1].volume, 0.4f);
    EXPECT_EQ(w.device->CountPlays("Crash"), 2u);
    EXPECT_EQ(w.device->CountVoices("Crash"), 2u);  // overlapping, not replacing
    EXPECT_TRUE(src->IsPlaying());

    // One Stop has to end three voices here, the main one and both one-shots, and put the position
    // back to 0.
    src->Stop();
    EXPECT_FALSE(src->IsPlaying());
    EXPECT_TRUE(w.device->Voices().empty());
    EXPECT_FLOAT_EQ(src->GetTime(), 0.0f);
}

TEST(HeadlessAudioBackend, KeepsTheLastPlaysButCountsEveryOne) {
    AudioClip horn, crash;
    horn.SetName("Horn");
    horn.length = 1.0f;
    crash.SetName("Crash");
    crash.length = 0.1f;
    Engine engine;
    // The 3 is how many play events the backend keeps. Totals and per-clip counts go on past it.
    engine.AddSystem(std::make_unique<AudioSystem>(std::make_unique<HeadlessAudioBackend>(3)));
    HeadlessAudioBackend* device = AudioSystem::Current()->Headless();
    auto* src = GameObject::Create("Car")->AddComponent<AudioSource>();
    src->clip = &horn;
    // A long run in small: far more plays than are kept, the one-shots ending as they go.
    for (int i = 0; i < 200; ++i) {
        // The volume doubles as a serial number: i = 198 gives 0.99 and i = 199 gives 0.995, which
        // identifies the events still kept at the end. Ten steps of 0.02 s make 0.2 s, longer than
        // the 0.1 s clip, so each one-shot is over before the next starts.
        src->PlayOneShot(&crash, 0.005f * static_cast<float>(i));
        engine.StepFrames(10, 0.02f);
    }
    src->Play();

    // 200 one-shots and the final Play make 201, while the log itself holds the newest three with
    // the oldest first.
    EXPECT_EQ(device->Plays().Total(), 201u);
    ASSERT_EQ(device->Plays().size(), 3u);
    EXPECT_FLOAT_EQ(device->Plays()[0].volume, 0.99f);  // the last two one-shots, oldest first
    EXPECT_FLOAT_EQ(device->Plays()[1].volume, 0.995f);
    EXPECT_EQ(device->Plays()[2].clip, "Horn");
    ASSERT_NE(device->LastPlay(), nullptr);
    EXPECT_FALSE(device->LastPlay()->oneShot);
    EXPECT_EQ(device->CountPlays("Crash"), 200u);
    EXPECT_EQ(device->CountPlays("Horn"), 1u);
    EXPECT_EQ(device->CountPlays("Siren"), 0u);
    EXPECT_EQ(device->Voices().size(), 1u);  // ended one-shots are gone

    // Clearing resets the running counts along with the kept events, so the next one-shot is
    // counted as 1 and not 201.
    device->ClearPlays();
    EXPECT_TRUE(device->Plays().empty());
    EXPECT_EQ(device->LastPlay(), nullptr);
    EXPECT_EQ(device->CountPlays("Crash"), 0u);
    src->PlayOneShot(&crash);
    EXPECT_EQ(device->CountPlays("Crash"), 1u);
    EXPECT_EQ(device->Plays().Total(), 1u);
}

TEST(AudioSource, PlayRestartsFromTheStartAsANewVoice) {
    AudioWorld w;
    AudioSource* src = w.Source("Car", &w.horn);
    src->Play();
    // The id is kept by value so that, after the restart, the device can be asked for the old
    // voice and answer null.
    VoiceId first = src->MainVoice();
    // 30 frames of 1/60 s are 0.5 s, half of the 1 s clip, so the voice is still live when Play is
    // called again.
    w.engine.StepFrames(30, 1 / 60.f);
    EXPECT_NEAR(src->GetTime(), 0.5f, 1e-4);
    src->Play();
    EXPECT_FLOAT_EQ(src->GetTime(), 0.0f);
    EXPECT_NE(src->MainVoice(), first);
    EXPECT_EQ(w.device->FindVoice(first), nullptr);
    EXPECT_EQ(w.device->Voices().size(), 1u);
    EXPECT_EQ(w.device->CountPlays("Horn"), 2u);
}

// One row of the playback table. The position to expect is frames * 0.05 * pitch, reduced by whole
// clip lengths when looping, and 0 once a clip without loop has ended.
struct PlaybackCase {
    const char* name;
    bool loop;
    float pitch;
    int frames;  // of 0.05 s, clip 1 s long
    bool playing;
    float time;
};

TEST(AudioSource, PlaybackAdvancesWithPitchEndsOrWraps) {
    // Loop at double pitch: 13 * 0.05 * 2 = 1.3 s, which wraps to 0.3. Without loop, 21 frames
    // make 1.05 s and 11 frames at double pitch make 1.1 s, both just past the end of the 1 s
    // clip, so the source stops and reports 0. The rows avoid landing exactly on the end, where
    // rounding in the summed steps could decide the result.
    const PlaybackCase cases[] = {
        {"half way", false, 1.0f, 10, true, 0.5f},
        {"double pitch", false, 2.0f, 4, true, 0.4f},
        {"half pitch", false, 0.5f, 30, true, 0.75f},
        {"ends at its length", false, 1.0f, 21, false, 0.0f},
        {"double pitch ends early", false, 2.0f, 11, false, 0.0f},
        {"loop wraps", true, 1.0f, 25, true, 0.25f},
        {"loop at double pitch", true, 2.0f, 13, true, 0.3f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each row, so neither voices nor the clock carry over from the row
        // before.
        AudioWorld w;
        AudioSource* src = w.Source("S", &w.horn);
        src->loop = c.loop;
        src->SetPitch(c.pitch);
        src->Play();
        w.engine.StepFrames(c.frames, 0.05f);
        EXPECT_EQ(src->IsPlaying(), c.playing);
        EXPECT_NEAR(src->GetTime(), c.time, 1e-3);
        EXPECT_EQ(w.device->Voices().size(), c.playing ? 1u : 0u);
        // An ended voice is removed from the device, so Voices()[0] exists only in the rows that
        // are still playing.
        if (c.playing) {
            EXPECT_NEAR(w.device->Voices()[0].time, c.time, 1e-3);
        }
    }
}

TEST(AudioSource, OneShotsEndOnTheirOwnWhileTheLoopGoesOn) {
    AudioWorld w;
    AudioSource* src = w.Source("Car", &w.engineLoop);
    src->loop = true;
    src->Play();
    src->PlayOneShot(&w.crash);  // 0.5 s
    // The first one-shot is 0.3 s in when the second starts. Five more frames put them at 0.55 s
    // and 0.25 s, so just the first has passed its 0.5 s length, and six more take the second to
    // 0.55 s.
    w.engine.StepFrames(6, 0.05f);
    src->PlayOneShot(&w.crash);
    EXPECT_EQ(src->OneShotCount(), 2u);
    w.engine.StepFrames(5, 0.05f);  // the first one is over
    EXPECT_EQ(src->OneShotCount(), 1u);
    w.engine.StepFrames(6, 0.05f);
    EXPECT_EQ(src->OneShotCount(), 0u);
    EXPECT_TRUE(src->IsPlaying());
    EXPECT_EQ(w.device->CountVoices("Engine"), 1u);
    EXPECT_EQ(w.device->CountVoices("Crash"), 0u);
}

TEST(AudioSource, PlaybackFollowsTheDeviceClockNotTheTimeScale) {
    AudioWorld w;
    AudioSource* src = w.Source("Music", &w.horn);
    src->Play();
    // Set after Play and before stepping: ten frames of 0.05 s still move the source by 0.5 s,
    // although scaled game time stands still.
    Time::SetTimeScale(0);
    w.engine.StepFrames(10, 0.05f);
    EXPECT_NEAR(src->GetTime(), 0.5f, 1e-3);
}

TEST(AudioSource, PauseHoldsThePositionAndUnPauseGoesOn) {
    AudioWorld w;
    AudioSource* src = w.Source("S", &w.horn);
    src->Play();
    w.engine.StepFrames(4, 0.05f);
    src->Pause();
    EXPECT_FALSE(src->IsPlaying());
    // Four frames brought the source to 0.2 s, and these ten paused ones add nothing. The voice
    // stays on the device with its paused flag set, which lets UnPause go on from 0.2 and reach
    // 0.3 two frames later.
    w.engine.StepFrames(10, 0.05f);
    EXPECT_NEAR(src->GetTime(), 0.2f, 1e-3);
    ASSERT_EQ(w.device->Voices().size(), 1u);
    EXPECT_TRUE(w.device->Voices()[0].paused);
    src->UnPause();
    w.engine.StepFrames(2, 0.05f);
    EXPECT_NEAR(src->GetTime(), 0.3f, 1e-3);
    EXPECT_FALSE(w.device->Voices()[0].paused);
}

TEST(AudioSource, VolumeAndPitchAreClampedAndMuteSilencesTheVoice) {
    AudioWorld w;
    AudioSource* src = w.Source("S", &w.horn);
    // Volume is held to 0..1 and the upper limit for pitch is 3. Setters clamp at once, so the
    // getters can be read without a step.
    src->SetVolume(3.0f);
    EXPECT_FLOAT_EQ(src->GetVolume(), 1.0f);
    src->SetVolume(-1.0f);
    EXPECT_FLOAT_EQ(src->GetVolume(), 0.0f);
    src->SetPitch(10.0f);
    EXPECT_FLOAT_EQ(src->GetPitch(), 3.0f);
    src->SetVolume(0.5f);
    src->mute = true;
    src->Play();
    w.engine.StepFrames(1);
    ASSERT_EQ(w.device->Voices().size(), 1u);
    EXPECT_FLOAT_EQ(w.device->Voices()[0].gain, 0.0f);
    src->mute = false;
    // Mute is a plain field, so a frame has to run before the voice's gain follows it. The volume
    // of 0.5 survives the mute and comes back without another Play.
    w.engine.StepFrames(1);
    EXPECT_FLOAT_EQ(w.device->Voices()[0].gain, 0.5f);
}

TEST(AudioSource, PlayOnAwakeStartsOnEveryEnableAndDisablingStops) {
    AudioWorld w;
    auto* go = GameObject::Create("Jingle");
    // Deactivated before the component is added, so that the clip can be set ahead of the first
    // enable. On an active object the automatic start would come before there was a clip.
    go->SetActive(false);
    auto* src = go->AddComponent<AudioSource>();
    src->clip = &w.horn;
    EXPECT_TRUE(w.device->Plays().empty());
    go->SetActive(true);
    EXPECT_TRUE(src->IsPlaying());
    EXPECT_EQ(w.device->CountPlays("Horn"), 1u);
    go->SetActive(false);
    EXPECT_FALSE(src->IsPlaying());
    EXPECT_TRUE(w.device->Voices().empty());
    go->SetActive(true);
    EXPECT_EQ(w.device->CountPlays("Horn"), 2u);

    src->playOnAwake = false;
    // SetActive(true) above left the source playing, so this disable also stops it. The enable
    // that follows must then stay silent because playOnAwake is off.
    src->SetEnabled(false);
    src->SetEnabled(true);
    EXPECT_FALSE(src->IsPlaying());
}

TEST(AudioSource, PlayOnADisabledSourceIsRefusedWithALogLine) {
    AudioWorld w;
    AudioSource* src = w.Source("Horn", &w.horn);
    src->SetEnabled(false);
    // Capturing starts after the source is disabled, so the count of 2 covers just the two refused
    // calls: one line from Play and one from PlayOneShot.
    LogCapture log;
    src->Play();
    src->PlayOneShot(&w.crash);
    EXPECT_FALSE(src->IsPlaying());
    EXPECT_TRUE(w.device->Plays().empty());
    EXPECT_EQ(log.Count("Can not play a disabled audio source"), 2u);
}

TEST(AudioSource, MissingClipsPlayNothing) {
    AudioWorld w;
    // Both routes to a null clip are tried, the source's own clip and the one-shot argument.
    // Neither may reach the device's log.
    AudioSource* src = w.Source("S", nullptr);
    src->Play();
    src->PlayOneShot(nullptr);
    EXPECT_FALSE(src->IsPlaying());
    EXPECT_TRUE(w.device->Plays().empty());
}

TEST(AudioSource, DestroyedSourcesStopSounding) {
    AudioWorld w;
    AudioSource* src = w.Source("Wreck", &w.engineLoop);
    src->loop = true;
    src->Play();
    Destroy(src->GetGameObject());
    // The voice and the registration are checked after a frame has run on the destroyed object. As
    // the clip loops, the voice could not have ended by itself, so its absence comes from the
    // destruction.
    w.engine.StepFrames(1);
    EXPECT_TRUE(w.device->Voices().empty());
    EXPECT_EQ(w.audio->SourceCount(), 0u);
}

TEST(AudioSource, ASystemAddedLaterPicksUpSourcesAlreadyPlaying) {
    // Declared ahead of the engine so it is destroyed after it, because the source keeps pointing
    // to the clip.
    AudioClip clip;
    clip.SetName("Theme");
    clip.length = 10;
    Engine engine;
    auto* src = GameObject::Create("Music")->AddComponent<AudioSource>();
    src->clip = &clip;
    src->loop = true;
    src->Play();
    engine.StepFrames(3);  // nothing advances without a device
    EXPECT_FLOAT_EQ(src->GetTime(), 0.0f);

    // Adding the system is enough to give the waiting source its voice: the device lists it before
    // another frame has run, under the same id that the source reports.
    engine.AddSystem(std::make_unique<AudioSystem>());
    HeadlessAudioBackend* device = AudioSystem::Current()->Headless();
    ASSERT_EQ(device->Voices().size(), 1u);
    EXPECT_EQ(device->Voices()[0].id, src->MainVoice());
    // Six frames of 0.05 s give 0.3 s. The three frames run before there was a device do not
    // count.
    engine.StepFrames(6, 0.05f);
    EXPECT_NEAR(src->GetTime(), 0.3f, 1e-3);
}

TEST(AudioTypes, SourcesAndMixersLoadFromContent) {
    RegisterAudioTypes();
    AudioWorld w;
    FakeLoadContext ctx;
    // The names used in the JSON below resolve through this table to the world's own objects,
    // which is why the checks can compare addresses.
    ctx.assets = {{"Horn", &w.horn}, {"Sound", &w.sound}, {"Music", &w.music}};

    AudioMixer mixer;
    ctx.Load(mixer, R"({"groups": ["Sound", "Music"],
        "exposedParameters": [{"name": "SoundVolume", "group": "Sound", "kind": "Volume", "value": -80},
                              {"name": "MusicLowpass", "group": "Music", "kind": "Lowpass", "value": 100}]})");
    AudioSource* src = w.Source("Car", nullptr);
    ctx.Load(*src, R"({"clip": "Horn", "outputAudioMixerGroup": "Sound", "loop": true, "volume": 0.25,
        "pitch": 1.2, "playOnAwake": false})");
    // GoogleTest evaluates the streamed message only when the check fails, so front() is not
    // called on an empty list.
    EXPECT_TRUE(ctx.errors.empty()) << ctx.errors.front();

    EXPECT_EQ(src->clip.Get(), &w.horn);
    EXPECT_EQ(src->outputAudioMixerGroup.Get(), &w.sound);
    EXPECT_TRUE(src->loop);
    EXPECT_FALSE(src->playOnAwake);
    EXPECT_FLOAT_EQ(src->GetVolume(), 0.25f);
    EXPECT_FLOAT_EQ(src->GetPitch(), 1.2f);
    ASSERT_EQ(mixer.groups.size(), 2u);
    float v = 0;
    ASSERT_TRUE(mixer.GetFloat("MusicLowpass", v));
    EXPECT_FLOAT_EQ(v, 100.0f);
    EXPECT_EQ(mixer.exposedParameters[1].kind, MixerParameterKind::Lowpass);
    // The loaded SoundVolume of -80 dB is the mixer's floor, so the group's gain is 0 without any
    // SetFloat call.
    EXPECT_FLOAT_EQ(mixer.GroupGain(&w.sound), 0.0f);

    // Loudness is not a parameter kind the loader knows. The check asks that some error is
    // reported and leaves its wording and number open.
    ctx.Load(mixer, R"({"exposedParameters": [{"name": "X", "kind": "Loudness"}]})");
    EXPECT_FALSE(ctx.errors.empty());
}

}  // namespace
