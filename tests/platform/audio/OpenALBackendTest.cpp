/*
 * Plays clips through the audio system into a loopback device and judges the rendered samples by
 * level, peak, pitch and frequency band. DeviceWorld builds the clips, a mixer with two groups,
 * the engine and the device; a test makes sources with Source, starts them, and moves time on with
 * Run, which hands back the samples of that stretch. Because changes in sound need a moment to
 * settle, many checks first run a short stretch and drop its samples. The later tests cover device
 * loss, clips without a recipe and preparing clips ahead of play.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTypes.h"
#include "platform/audio/ClipRecipe.h"
#include "platform/support/LoopbackSound.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

using namespace Platform;
namespace LS = LoopbackSound;

namespace {

// A steady tone, or a steady hiss with plenty above 5 kHz.
void MakeTone(AudioClip& clip, const char* name, float seconds, float hz) {
    clip.SetName(name);
    clip.length = seconds;
    SynthLayer l;
    l.wave = SynthWave::Sine;
    l.frequency = hz;
    l.attack = 0;
    clip.synth.layers = {l};
}
void MakeHiss(AudioClip& clip, const char* name, float seconds) {
    clip.SetName(name);
    clip.length = seconds;
    SynthLayer l;
    l.wave = SynthWave::Noise;
    l.attack = 0;
    clip.synth.layers = {l};
}

// Assets first: they outlive the engine, and the device with it.
struct DeviceWorld {
    AudioClip tone, shortTone, hiss, bare;
    AudioMixer mixer;
    AudioMixerGroup sound, music;
    Engine engine;
    // Borrowed: the audio system owns the backend once it is built. Stays null when Open yields
    // nothing, so the tests assert it before they use the world.
    OpenALAudioBackend* device = nullptr;
    AudioSystem* system = nullptr;

    explicit DeviceWorld(bool softwareLowpass = false) {
        MakeTone(tone, "Tone", 1.0f, 440.0f);
        MakeTone(shortTone, "ShortTone", 0.25f, 660.0f);
        MakeHiss(hiss, "Hiss", 2.0f);
        bare.SetName("Bare");  // no recipe
        bare.length = 0.5f;
        mixer.SetName("Mixer");
        sound.SetName("Sound");
        music.SetName("Music");
        mixer.AddGroup(sound);
        mixer.AddGroup(music);
        // SetFloat finds a parameter by these names, and the entries hold pointers to this
        // object's own groups. Both start neutral, at 0 dB and with the low-pass open.
        mixer.exposedParameters = {{"SoundVolume", &sound, MixerParameterKind::Volume, 0.0f},
                                   {"MusicLowpass", &music, MixerParameterKind::Lowpass, kLowpassOpenHz}};
        auto backend = LS::Open(softwareLowpass);
        // Taken before the move below, which leaves backend empty.
        device = backend.get();
        engine.AddSystem(std::make_unique<AudioSystem>(std::move(backend)));
        system = AudioSystem::Current();
        system->AddMixer(&mixer);
    }
    AudioSource* Source(const char* name, AudioClip* clip, AudioMixerGroup* group, bool loop) {
        auto* go = GameObject::Create(name);
        // Inactive while it is set up, so the source wakes with its clip, group and playOnAwake =
        // false in place and waits for Play.
        go->SetActive(false);
        auto* s = go->AddComponent<AudioSource>();
        s->clip = clip;
        s->outputAudioMixerGroup = group;
        s->loop = loop;
        s->playOnAwake = false;
        go->SetActive(true);
        return s;
    }
    std::vector<float> Run(float seconds) { return LS::Run(engine, *device, seconds); }
};

TEST(OpenALBackend, APlayFollowsTheSourcesVolumeAndPitch) {
    struct Case {
        float volume, pitch;
    };
    // The last case expects 20 x log10(0.25), about 12 dB under the reference, and 220 Hz give or
    // take 2.2.
    const Case cases[] = {{1.0f, 1.0f}, {0.5f, 1.0f}, {1.0f, 2.0f}, {0.25f, 0.5f}};
    DeviceWorld w;
    ASSERT_NE(w.device, nullptr);
    AudioSource* s = w.Source("Speaker", &w.tone, &w.sound, true);
    s->Play();
    w.Run(0.2f);
    const float reference = LS::Rms(w.Run(0.5f));
    EXPECT_GT(reference, -30.0f);
    EXPECT_NEAR(LS::Pitch(w.Run(0.3f), 100, 2000), 440.0f, 4.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << ", pitch " << c.pitch);
        s->SetVolume(c.volume);
        s->SetPitch(c.pitch);
        w.Run(0.1f);  // past the device's gain ramp
        const std::vector<float> out = w.Run(0.4f);
        EXPECT_NEAR(LS::Rms(out), reference + 20 * std::log10(c.volume), 0.5f);
        EXPECT_NEAR(LS::Pitch(out, 100, 2000), 440.0f * c.pitch, 4.4f * c.pitch);
    }
    s->Stop();
    w.Run(0.1f);
    EXPECT_EQ(LS::Peak(w.Run(0.2f)), 0.0f);
    EXPECT_EQ(w.device->SoundingVoices(), 0u);
}

TEST(OpenALBackend, OneShotsOverlapAndEndWithTheirClipWhileALoopGoesOn) {
    DeviceWorld w;
    ASSERT_NE(w.device, nullptr);
    AudioSource* loop = w.Source("Loop", &w.shortTone, &w.sound, true);
    AudioSource* shots = w.Source("Shots", &w.tone, &w.sound, false);
    loop->Play();
    shots->PlayOneShot(&w.shortTone);
    w.Run(0.1f);
    shots->PlayOneShot(&w.shortTone);
    w.Run(0.05f);
    // The clock stands at 0.15 s: the first one-shot ends at 0.25 s and the second, started at 0.1
    // s, at 0.35 s.
    EXPECT_EQ(w.device->SoundingVoices(), 3u);  // the loop and two overlapping one-shots
    w.Run(0.3f);
    EXPECT_EQ(shots->OneShotCount(), 0u);
    EXPECT_EQ(w.device->SoundingVoices(), 1u);
    // The loop of a quarter second still sounds a second later, at its own pitch.
    w.Run(1.0f);
    EXPECT_NEAR(LS::Pitch(w.Run(0.3f), 100, 2000), 660.0f, 6.0f);
    loop->Stop();
    shots->Play();  // the main play of a clip that does not loop stops at its end
    w.Run(1.2f);
    EXPECT_FALSE(shots->IsPlaying());
    EXPECT_EQ(LS::Peak(w.Run(0.1f)), 0.0f);
}

TEST(OpenALBackend, TheGroupsVolumeIsInDecibelsAndTheFloorIsSilence) {
    DeviceWorld w;
    ASSERT_NE(w.device, nullptr);
    AudioSource* s = w.Source("Speaker", &w.tone, &w.sound, true);
    s->Play();
    w.Run(0.2f);
    const float reference = LS::Rms(w.Run(0.4f));
    for (float db : {-6.0f, -20.0f, 6.0f}) {
        SCOPED_TRACE(db);
        ASSERT_TRUE(w.mixer.SetFloat("SoundVolume", db));
        w.Run(0.1f);
        EXPECT_NEAR(LS::Rms(w.Run(0.4f)), reference + db, 0.5f);
    }
    // The floor counts as no sound at all rather than a very small gain, hence the comparison with
    // exactly zero.
    ASSERT_TRUE(w.mixer.SetFloat("SoundVolume", kMixerMinDecibels));
    w.Run(0.1f);
    EXPECT_EQ(LS::Peak(w.Run(0.5f)), 0.0f);
    // A source started while the group is at the floor is silent from its first sample.
    w.Source("Late", &w.hiss, &w.sound, false)->Play();
    // No settling run comes first, so a fade down from full volume would show up in this peak.
    EXPECT_EQ(LS::Peak(w.Run(0.3f)), 0.0f);
}

// The music group's low-pass, on the device's EFX filter and on our own one alike.
TEST(OpenALBackend, TheLowpassTakesTheHighBandAwayOnEitherFilter) {
    for (bool software : {false, true}) {
        SCOPED_TRACE(software ? "our own filter" : "EFX filter");
        DeviceWorld w(software);
        ASSERT_NE(w.device, nullptr);
        EXPECT_EQ(w.device->UsesEfxLowpass(), !software);
        w.Source("Music", &w.hiss, &w.music, true)->Play();
        w.Run(0.3f);
        const std::vector<float> open = w.Run(1.0f);
        // A 100 Hz cutoff lies far below the 8 to 16 kHz band, which has to drop by more than 25
        // dB, and just above the 20 to 80 Hz band, which must lose less than 3 dB.
        ASSERT_TRUE(w.mixer.SetFloat("MusicLowpass", 100.0f));
        w.Run(0.3f);
        const std::vector<float> muffled = w.Run(1.0f);
        EXPECT_LT(LS::Band(muffled, 8000, 16000), LS::Band(open, 8000, 16000) - 25.0f);
        EXPECT_GT(LS::Band(muffled, 20, 80), LS::Band(open, 20, 80) - 3.0f) << "the bass stays";
        // The sound group is not filtered.
        w.Source("Sound", &w.hiss, &w.sound, true)->Play();
        w.Run(0.3f);
        EXPECT_GT(LS::Band(w.Run(0.5f), 8000, 16000), LS::Band(open, 8000, 16000) - 1.0f);
    }
}

// A play the game moves (SetTime) is heard from there, streamed or not.
TEST(OpenALBackend, ASeekIsHeardFromTheNewPlace) {
    for (bool software : {false, true}) {
        SCOPED_TRACE(software ? "streamed" : "buffered");
        DeviceWorld w(software);
        ASSERT_NE(w.device, nullptr);
        AudioClip sweep;  // 200 Hz rising to 800 Hz over two seconds
        MakeTone(sweep, "Sweep", 2.0f, 200.0f);
        // The pitch rises by equal ratios, 200 x 4^(t/2) Hz: 400 Hz at 1 s, 800 Hz at 2 s.
        sweep.synth.layers[0].frequencyEnd = 800.0f;
        AudioSource* s = w.Source("Speaker", &sweep, &w.music, false);
        s->Play();
        w.Run(0.2f);
        s->SetTime(1.5f);
        w.Run(0.05f);
        // Around 1.6 s into the sweep: 200 x 4^0.8.
        EXPECT_NEAR(LS::Pitch(w.Run(0.1f), 100, 2000), 606.0f, 30.0f);
        w.Run(0.6f);
        // 1.5 s plus the 0.75 s run since the seek is past the clip's two seconds.
        EXPECT_FALSE(s->IsPlaying());
    }
}

TEST(OpenALBackend, PausingHoldsEveryVoiceWhereItIs) {
    DeviceWorld w;
    ASSERT_NE(w.device, nullptr);
    AudioSource* s = w.Source("Speaker", &w.shortTone, &w.sound, false);
    s->Play();
    w.Run(0.1f);
    w.system->SetPaused(true);
    const float at = s->GetTime();
    w.Run(0.05f);
    EXPECT_EQ(LS::Peak(w.Run(0.5f)), 0.0f);
    EXPECT_EQ(s->GetTime(), at);
    w.system->SetPaused(false);
    // The rest of the quarter second plays after the pause, then the clip ends.
    EXPECT_GT(LS::Rms(w.Run(0.1f)), -40.0f);
    // 0.1 s before the pause, 0.1 s after it and these 0.2 s pass the clip's 0.25 s; the paused
    // time does not count.
    w.Run(0.2f);
    EXPECT_FALSE(s->IsPlaying());

    // A source's own pause holds that source only.
    AudioSource* other = w.Source("Other", &w.tone, &w.sound, true);
    // Looping keeps the 0.25 s clip from ending on its own during the runs below, so it is the
    // pause that silences it.
    s->loop = true;
    s->Play();
    other->Play();
    w.Run(0.2f);
    s->Pause();
    w.Run(0.1f);
    // A paused voice still counts here; the pitch check then shows that the 440 Hz tone is what is
    // heard, not the 660 Hz one.
    EXPECT_EQ(w.device->SoundingVoices(), 2u);
    EXPECT_NEAR(LS::Pitch(w.Run(0.3f), 100, 2000), 440.0f, 4.0f);
}

TEST(OpenALBackend, ALostDeviceLeavesTheGameSilentAndSaysSoOnce) {
    DeviceWorld w;
    ASSERT_NE(w.device, nullptr);
    AudioSource* s = w.Source("Speaker", &w.tone, &w.sound, true);
    s->Play();
    w.Run(0.2f);
    LogCapture log;
    w.device->SimulateDeviceLoss();
    // The game goes on: plays, one-shots, stops and frames, none of which sounds or logs again.
    for (int i = 0; i < 5; ++i) {
        s->PlayOneShot(&w.shortTone);
        w.Source("More", &w.hiss, &w.music, false)->Play();
        EXPECT_EQ(LS::Peak(w.Run(0.1f)), 0.0f);
    }
    s->Stop();
    s->Play();
    w.Run(0.1f);
    // The source keeps its play state with no device behind it, so game code asking IsPlaying
    // still gets true.
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_TRUE(w.device->IsSilent());
    EXPECT_EQ(log.Count("the game goes on without sound"), 1u);
    // Filled with ones so that any sample Render left untouched would show as a peak of 1; it has
    // to write silence even when it returns false.
    std::vector<float> out(64, 1.0f);
    EXPECT_FALSE(w.device->Render(out.data(), 32));
    EXPECT_EQ(LS::Peak(out), 0.0f);
}

TEST(OpenALBackend, AClipWithoutARecipeIsSilentAndSaidOnce) {
    DeviceWorld w;
    ASSERT_NE(w.device, nullptr);
    LogCapture log;
    AudioSource* s = w.Source("Speaker", &w.bare, &w.sound, false);
    for (int i = 0; i < 3; ++i) {
        s->Play();
        s->PlayOneShot(&w.bare);
        EXPECT_EQ(LS::Peak(w.Run(0.1f)), 0.0f);
    }
    // Six starts, three by Play and three by PlayOneShot, share one message.
    EXPECT_EQ(log.Count("clip Bare has no recipe"), 1u);
    EXPECT_EQ(w.device->SoundingVoices(), 0u);
}

TEST(OpenALBackend, PreparingAClipMakesItOnceForEveryPlay) {
    DeviceWorld w;
    ASSERT_NE(w.device, nullptr);
    w.system->PrepareClip(&w.tone);
    w.system->PrepareClip(&w.tone);
    // A null clip is accepted and adds nothing; preparing the same clip twice counts once.
    w.system->PrepareClip(nullptr);
    EXPECT_EQ(w.device->PreparedClips(), 1u);
    w.Source("A", &w.tone, &w.sound, false)->Play();
    w.Source("B", &w.shortTone, &w.sound, false)->Play();
    EXPECT_EQ(w.device->PreparedClips(), 2u);  // the one never prepared, on its first play
    EXPECT_EQ(w.device->SoundingVoices(), 2u);
}

}  // namespace
