/*
 * Runs the audio manager against a headless device and checks its start-up, one-shot sounds, mixer
 * fades and reactions to game events. Constructing an AudioWorld already initialises the manager,
 * so with the default table the music is the first recorded play before a test does anything. The
 * tests then act through direct calls, the settings switches or events on the bus, step the
 * engine, and read the result from the mixer's parameters or from the device's record of plays and
 * voices. Fades need frames to advance, so a value is read only after enough real time has been
 * stepped.
 */
#include <gtest/gtest.h>

#include <functional>

#include "audio/support/AudioWorld.h"
#include "platform/core/Time.h"

using namespace AudioTest;
using Zo::Managers::AudioID;
using Zo::Managers::AudioManager;
using Zo::Managers::Events::EventTypes;

namespace {

// ----- start-up

TEST(AudioManagerStartUp, SwitchesSetTheGroupsAndTheMusicStartsMuffled) {
    struct Case {
        bool soundOn, musicOn;
        float soundDb, musicDb;
    };
    // A switch that is off shows as -80 dB on its own group only; the low-pass is 100 Hz in all
    // three cases, even with the music off.
    for (const Case c : {Case{false, true, -80, 0}, Case{true, false, 0, -80}, Case{true, true, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << "sound " << c.soundOn << ", music " << c.musicOn);
        AudioWorld w({c.soundOn, c.musicOn});
        EXPECT_EQ(w.Param("SoundVolume"), c.soundDb);
        EXPECT_EQ(w.Param("MusicVolume"), c.musicDb);
        EXPECT_EQ(w.Param("MusicLowpass"), 100.0f);
        // A level load is not a level start: the music stays muffled, and the device hears it.
        w.Raise(EventTypes::LevelLoaded);
        // Longer than the one-second low-pass fade, so a fade wrongly started by the load would
        // have ended at 5000 Hz by now.
        w.StepReal(1.5f);
        EXPECT_EQ(w.Param("MusicLowpass"), 100.0f);
        EXPECT_EQ(w.device->GroupLowpass("Music"), 100.0f);
        // -80 dB would be a gain of 0.0001 by the usual formula, but the device has to report
        // exactly 0: the bottom of the range counts as silence.
        EXPECT_EQ(w.device->GroupGain("Sound"), c.soundOn ? 1.0f : 0.0f);
    }
}

TEST(AudioManagerStartUp, EverySoundGetsItsSourceAndOnlyTheMusicPlays) {
    AudioWorld w;
    std::vector<Platform::AudioSource*> sources;
    w.audio->GetGameObject()->GetComponents(sources);
    ASSERT_EQ(sources.size(), 11u);  // ten ids and the music entry

    for (int i = 0; i < Zo::Managers::AudioIDCount; ++i) {
        const auto id = static_cast<AudioID>(i);
        auto* data = w.audio->GetSoundData(id);
        ASSERT_NE(data, nullptr) << i;
        EXPECT_EQ(data->AudioName(), Zo::Managers::AudioIDName(id));
        Platform::AudioSource* s = data->source.Get();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->outputAudioMixerGroup.Get(), &w.soundGroup);
        EXPECT_EQ(s->GetVolume(), data->Volume());
        // Before its first play a source rests at the lowest pitch of its range, for example 0.9
        // for the horn.
        EXPECT_EQ(s->GetPitch(), data->minPitch);
    }
    // The music: looping on the music group from the start, reachable by no id.
    ASSERT_EQ(w.device->Plays().size(), 1u);
    EXPECT_EQ(w.device->Plays()[0].clip, "MusicClip");
    EXPECT_EQ(w.device->Plays()[0].group, "Music");
    EXPECT_EQ(w.device->Plays()[0].volume, 0.4f);
    // The music clip is 60 s long, so 90 s takes it once past its end. One voice and one start
    // mean it looped rather than being played again.
    w.StepReal(90.0f);  // past the clip's length: it loops
    EXPECT_EQ(w.device->CountVoices("MusicClip"), 1u);
    ASSERT_EQ(w.device->Voices().size(), 1u);
    EXPECT_TRUE(w.device->Voices()[0].loop);
}

TEST(AudioManagerStartUp, ASecondInitializeKeepsTheSourcesAndDoesNotDoubleTheListeners) {
    AudioWorld w;
    auto& bus = *w.main->GetEventManager();
    // The world has already initialised the manager once, so these counts include its listeners
    // and must not grow on the second call.
    const size_t starts = bus.ListenerCount(EventTypes::LevelStart);
    const size_t pauses = bus.ListenerCount(EventTypes::OnPause);
    w.audio->Initialize();
    std::vector<Platform::AudioSource*> sources;
    w.audio->GetGameObject()->GetComponents(sources);
    EXPECT_EQ(sources.size(), 11u);
    // The running music is not started again either.
    EXPECT_EQ(w.device->CountPlays("MusicClip"), 1u);
    EXPECT_EQ(bus.ListenerCount(EventTypes::LevelStart), starts);
    EXPECT_EQ(bus.ListenerCount(EventTypes::OnPause), pauses);
    EXPECT_EQ(w.Param("MusicLowpass"), 100.0f);
}

TEST(AudioManagerStartUp, AShortOrMissingTableLeavesTheAbsentIdsSilent) {
    WorldOptions shortTable;
    // Cutting the table to two rows also drops the music row, which is why the horn is the only
    // play counted below.
    shortTable.sounds.resize(2);  // Horn and Crash only
    AudioWorld w(shortTable);
    EXPECT_NE(w.audio->GetSoundData(AudioID::Crash), nullptr);
    EXPECT_EQ(w.audio->GetSoundData(AudioID::Slot), nullptr);
    w.audio->PlayAudio(AudioID::Slot);
    w.audio->PlayAudio(AudioID::Horn);
    ASSERT_EQ(w.device->Plays().size(), 1u);
    EXPECT_EQ(w.device->Plays()[0].clip, "HornClip");

    // A manager with no table and no groups still starts and plays nothing.
    auto* bare = Platform::GameObject::Create("Bare")->AddComponent<AudioManager>();
    bare->Initialize();
    bare->PlayAudio(AudioID::Horn);
    bare->SetMusicLowpass(5000, 1);
    bare->SetSoundVolume(-80);
    w.StepReal(0.5f);
    EXPECT_EQ(bare->GetSoundData(AudioID::Horn), nullptr);
    // Still the one horn from the first manager: the bare one added no play.
    EXPECT_EQ(w.device->Plays().size(), 1u);
}

// ----- playing

TEST(AudioManagerPlay, ASoundPlaysOnceOnTheSoundGroupAtItsVolumeOverlappingEarlierPlays) {
    AudioWorld w;
    w.audio->PlayAudio(AudioID::Crash);
    w.audio->PlayAudio(AudioID::Crash);
    // PlayTestAudio plays whichever id is held in testAudioID, so the id is set first.
    w.audio->testAudioID = AudioID::Poonton;
    w.audio->PlayTestAudio();
    ASSERT_EQ(w.device->CountPlays("CrashClip"), 2u);
    const auto* last = w.device->LastPlay();
    EXPECT_EQ(last->clip, "PoontonClip");
    EXPECT_EQ(last->group, "Sound");
    EXPECT_FLOAT_EQ(last->volume, 0.5f);
    EXPECT_TRUE(last->oneShot);
    // No frame is stepped between the two plays, so both voices must be alive together on the one
    // source.
    EXPECT_EQ(w.device->CountVoices("CrashClip"), 2u);  // the second play does not cut the first
}

TEST(AudioManagerPlay, QuickReplaysClimbInPitchAndAPauseStartsOver) {
    AudioWorld w;
    w.engine.StepSeconds(0.6f);  // the first play comes more than half a second after start-up
    // Plays 0.1 s apart stay inside the half-second window, so each adds 0.25 to the pitch: 1.0,
    // 1.25, 1.5, 1.75, 2.0. The sixth would be 2.25 and is held at the maximum of 2.0.
    for (int i = 0; i < 6; ++i) {
        w.audio->PlayAudio(AudioID::Slot);
        w.engine.StepSeconds(0.1f);
    }
    w.engine.StepSeconds(0.5f);  // 0.6 s after the last play
    w.audio->PlayAudio(AudioID::Slot);
    const std::vector<float> expected{1.0f, 1.25f, 1.5f, 1.75f, 2.0f, 2.0f, 1.0f};
    const std::vector<float> got = w.PitchesOf("SlotClip");
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_FLOAT_EQ(got[i], expected[i]) << "play " << i;

    // A sound without the climb keeps its lowest pitch however fast it is replayed.
    for (int i = 0; i < 3; ++i) w.audio->PlayAudio(AudioID::Horn);
    for (float p : w.PitchesOf("HornClip")) EXPECT_FLOAT_EQ(p, 0.9f);
}

TEST(AudioManagerPlay, TheClimbKeepsCountingPastTheTopOfTheRange) {
    AudioWorld w;
    w.engine.StepSeconds(0.6f);
    // All eight plays fall in the same frame, well inside the window, so only the first one starts
    // from the bottom.
    for (int i = 0; i < 8; ++i) w.audio->PlayAudio(AudioID::Slot);
    const auto* slot = w.audio->GetSoundData(AudioID::Slot);
    // currentPitch holds the climb above minPitch, not the pitch played. Seven steps after the
    // first play give 7 x 0.25 = 1.75; added to 1.0 that is 2.75, which is played as 2.0.
    EXPECT_FLOAT_EQ(slot->currentPitch, 1.75f);
    EXPECT_FLOAT_EQ(w.PitchesOf("SlotClip").back(), 2.0f);
}

// ----- mixer parameters

struct ParameterCase {
    const char* name;
    std::function<void(AudioManager&, float)> setAtOnce;
    std::function<void(AudioManager&, float, float)> fade;
    float from, to;
};

// The start values differ from those the manager sets at start-up (0 dB, 0 dB and 100 Hz), so a
// fade that ignored the mixer's current value would show. One case falls and two rise, which
// covers both directions.
std::vector<ParameterCase> ParameterCases() {
    return {
        {"SoundVolume", [](AudioManager& a, float v) { a.SetSoundVolume(v); },
         [](AudioManager& a, float v, float d) { a.SetSoundVolume(v, d); }, -10, -80},
        {"MusicVolume", [](AudioManager& a, float v) { a.SetMusicVolume(v); },
         [](AudioManager& a, float v, float d) { a.SetMusicVolume(v, d); }, -80, 0},
        {"MusicLowpass", [](AudioManager& a, float v) { a.SetMusicLowpass(v); },
         [](AudioManager& a, float v, float d) { a.SetMusicLowpass(v, d); }, 300, 5000},
    };
}

TEST(AudioManagerMixer, AFadeStartsFromTheMixersValueAndRunsOnRealTime) {
    for (const ParameterCase& c : ParameterCases()) {
        SCOPED_TRACE(c.name);
        AudioWorld w;
        c.setAtOnce(*w.audio, c.from);
        Platform::Time::SetTimeScale(0);  // paused: the fade still runs
        c.fade(*w.audio, c.to, 2.0f);
        // Asking for a fade does not move the value; that takes a frame.
        EXPECT_EQ(w.Param(c.name), c.from);
        w.StepReal(1.0f);
        const float mid = w.Param(c.name);
        EXPECT_GT(std::abs(mid - c.from), 0.1f);
        EXPECT_GT(std::abs(mid - c.to), 0.1f);
        // The product is positive only if both differences have the same sign. For the sound, a
        // value below -10 gives a negative step times -70, which is positive.
        EXPECT_GT((mid - c.from) * (c.to - c.from), 0.0f) << "moves towards the target";
        // Together with the first second this makes 2.05 s, just past the end of the fade, where
        // the value must equal the target exactly.
        w.StepReal(1.05f);
        EXPECT_EQ(w.Param(c.name), c.to);
        EXPECT_EQ(Platform::Time::GameTime(), 0.0f);
    }
}

TEST(AudioManagerMixer, TheLastRequestForAParameterWins) {
    for (const ParameterCase& c : ParameterCases()) {
        SCOPED_TRACE(c.name);
        AudioWorld w;
        c.setAtOnce(*w.audio, c.from);
        c.fade(*w.audio, c.to, 1.0f);
        w.StepReal(0.3f);
        c.setAtOnce(*w.audio, c.from);  // at once, over a running fade
        // Runs past the moment the replaced fade would have ended; had it survived, the value
        // would now be the target.
        w.StepReal(1.0f);
        EXPECT_EQ(w.Param(c.name), c.from);

        c.fade(*w.audio, c.to, 1.0f);
        w.StepReal(0.3f);
        c.fade(*w.audio, c.from, 0.5f);  // a fade over a fade: back from where the first got to
        // The first fade had 0.7 s left, so this second outlasts both fades and shows that the
        // first did not write after the second.
        w.StepReal(1.0f);
        EXPECT_EQ(w.Param(c.name), c.from);
    }
}

TEST(AudioManagerMixer, SwitchingMusicOffRampsFromItsCurrentValueOverHalfASecond) {
    AudioWorld w;
    w.audio->SetMusicVolume(-20);
    w.settings.SetMusic(false);
    // The switch itself causes no jump: the ramp begins at -20, not at 0.
    EXPECT_EQ(w.Param("MusicVolume"), -20.0f);
    w.StepReal(0.25f);
    EXPECT_LT(w.Param("MusicVolume"), -20.0f);
    EXPECT_GT(w.Param("MusicVolume"), -80.0f);
    // StepReal rounds to whole frames: 15 for 0.25 s and 16 for 0.27 s, 31 in all, one more than
    // the 30 that half a second needs.
    w.StepReal(0.27f);
    EXPECT_EQ(w.Param("MusicVolume"), -80.0f);
    EXPECT_EQ(w.device->GroupGain("Music"), 0.0f);
    EXPECT_EQ(w.Param("SoundVolume"), 0.0f);  // the other switch is untouched

    w.settings.SetSoundFx(false);
    w.StepReal(0.52f);
    EXPECT_EQ(w.Param("SoundVolume"), -80.0f);
}

TEST(AudioManagerMixer, ADestroyedManagerNoLongerReceivesTheSwitches) {
    AudioWorld w;
    Platform::Destroy(w.audio->GetGameObject());
    w.StepReal(0.1f);
    w.settings.SetMusic(false);  // must not reach the destroyed manager
    // Longer than the half-second ramp, so a manager that still listened would have brought the
    // music to -80.
    w.StepReal(0.6f);
    // The mixer belongs to the world, not to the manager, so it can still be read here.
    EXPECT_EQ(w.Param("MusicVolume"), 0.0f);
    // The main manager was given this audio manager by the world, so the lookup must give null
    // once it is destroyed, not a stale pointer.
    EXPECT_EQ(AudioManager::OfMainManager(), nullptr);
}

// ----- the music's low-pass over the level flow

TEST(AudioManagerLowpass, FollowsTheLevelFlow) {
    struct Case {
        const char* name;
        std::vector<EventTypes> events;
        float cutoff;
    };
    // The music starts at 100 Hz, so a case that stays muffled fails if any event in it opens the
    // filter.
    const std::vector<Case> cases{
        {"level start opens", {EventTypes::LevelStart}, 5000},
        {"fail muffles", {EventTypes::LevelStart, EventTypes::LevelFail}, 100},
        {"success muffles", {EventTypes::LevelStart, EventTypes::LevelSuccess}, 100},
        {"restart click muffles", {EventTypes::LevelStart, EventTypes::OnRestartClick}, 100},
        {"pause before any start stays muffled", {EventTypes::OnPause}, 100},
        {"resume before any start stays muffled", {EventTypes::OnPause, EventTypes::OnResume}, 100},
        // The level counts as played until the next load, even after a fail.
        {"resume after a fail opens", {EventTypes::LevelStart, EventTypes::LevelFail, EventTypes::OnResume}, 5000},
        {"resume after the next load stays muffled",
         {EventTypes::LevelStart, EventTypes::LevelFail, EventTypes::LevelLoaded, EventTypes::OnResume},
         100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioWorld w;
        for (EventTypes e : c.events) {
            w.Raise(e);
            // Each event gets 63 frames, a little over the one-second fade, so its change is
            // complete before the next event is raised.
            w.StepReal(1.05f);
        }
        EXPECT_EQ(w.Param("MusicLowpass"), c.cutoff);
    }
}

TEST(AudioManagerLowpass, PauseDuringALevelMufflesWithinOneRealSecondAtTimeScaleZero) {
    AudioWorld w;
    w.Raise(EventTypes::LevelStart);
    w.StepReal(1.05f);
    ASSERT_EQ(w.Param("MusicLowpass"), 5000.0f);

    // The settings panel pauses the game clock, then raises the pause.
    Platform::Time::SetTimeScale(0);
    // Read after the clock is stopped, so the later comparison can ask for exact equality.
    const float gameTime = Platform::Time::GameTime();
    w.Raise(EventTypes::OnPause);
    w.StepReal(0.5f);
    EXPECT_LT(w.Param("MusicLowpass"), 5000.0f);
    EXPECT_GT(w.Param("MusicLowpass"), 100.0f);
    w.StepReal(0.55f);
    EXPECT_EQ(w.Param("MusicLowpass"), 100.0f);
    EXPECT_EQ(w.device->GroupLowpass("Music"), 100.0f);
    EXPECT_EQ(Platform::Time::GameTime(), gameTime);

    w.Raise(EventTypes::OnResume);
    // The test leaves the time scale at 0, so opening the filter again must run on real time as
    // well.
    w.StepReal(1.05f);
    EXPECT_EQ(w.Param("MusicLowpass"), 5000.0f);
    EXPECT_EQ(w.device->GroupLowpass("Music"), 5000.0f);
}

// ----- sounds of the level flow and the interface

TEST(AudioManagerEvents, TheOutcomeAPaidParkingAndTheClicksAreHeard) {
    struct Case {
        EventTypes event;
        const char* clip;
    };
    const Case cases[] = {
        {EventTypes::LevelSuccess, "WinFanfareClip"}, {EventTypes::LevelFail, "FailStingClip"},
        {EventTypes::SuccessPark, "ParkChimeClip"},   {EventTypes::OnRestartClick, "UIClickClip"},
        {EventTypes::OnPause, "UIClickClip"},         {EventTypes::OnResume, "UIClickClip"},
        {EventTypes::OnSelectCar, "UIClickClip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Zo::Managers::Events::EventTypeName(c.event));
        AudioWorld w;
        // Removes the music's start from the record, so the single play expected below can only
        // come from the event.
        w.device->ClearPlays();
        w.Raise(c.event);
        ASSERT_EQ(w.device->Plays().size(), 1u);
        EXPECT_EQ(w.device->Plays()[0].clip, c.clip);
        EXPECT_EQ(w.device->Plays()[0].group, "Sound");
        EXPECT_TRUE(w.device->Plays()[0].oneShot);
    }
    // Level flow that has no sound of its own stays quiet.
    AudioWorld w;
    w.device->ClearPlays();
    // LevelStart does start a low-pass fade, but a fade is not a play and leaves the record empty.
    for (EventTypes e : {EventTypes::LevelStart, EventTypes::LevelLoaded, EventTypes::EarnScore}) w.Raise(e);
    EXPECT_EQ(w.device->Plays().size(), 0u);
}

}  // namespace
