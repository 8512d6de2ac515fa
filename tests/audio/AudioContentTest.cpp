/*
 * Loads the sound content from disk and checks that it fits the code that plays it. The test
 * registers the types, opens the database and compares the table with the sound ids, record by
 * record. It then gives the table and both groups to a manager on a headless device and checks
 * which clip reached which group, and with what low-pass and gain.
 */
#include <gtest/gtest.h>

#include "audio/support/AudioWorld.h"
#include "platform/PlatformTypes.h"
#include "platform/content/ContentDatabase.h"

using namespace Platform;
using Zo::Managers::AudioID;
using Zo::Managers::Audio::ScriptableAudio;

namespace {

// The authored sound table and mixer, as the game loads them.
TEST(AudioContent, TheAuthoredTableAndMixerDriveTheManager) {
    Platform::RegisterPlatformTypes();
    Zo::RegisterCoreTypes();
    Zo::RegisterAudioGameTypes();
    ContentDatabase db(LASTSPOT_SOURCE_DIR "/content");  // outlives the engine
    auto* table = db.GetAsset<ScriptableAudio>("ScriptableAudio");
    auto* mixer = db.GetAsset<AudioMixer>("GameMixer");
    auto* sound = db.GetAsset<AudioMixerGroup>("Sound");
    auto* music = db.GetAsset<AudioMixerGroup>("Music");
    ASSERT_TRUE(table && mixer && sound && music);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(db.Errors().empty()) << db.Errors().front();

    // One entry per id, in id order, then the music, which no id reaches.
    const auto& records = table->GetAudioData();
    ASSERT_EQ(records.size(), static_cast<size_t>(Zo::Managers::AudioIDCount) + 1);
    for (int i = 0; i < Zo::Managers::AudioIDCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(records[i].AudioName(), Zo::Managers::AudioIDName(static_cast<AudioID>(i)));
        ASSERT_NE(records[i].Clip(), nullptr);
        EXPECT_GT(records[i].Clip()->length, 0.0f);
        EXPECT_FALSE(records[i].IsMusic());
        // Equal bounds pass too; they leave the sound one fixed pitch.
        EXPECT_LE(records[i].minPitch, records[i].maxPitch);
        EXPECT_GT(records[i].Volume(), 0.0f);
        EXPECT_LE(records[i].Volume(), 1.0f);
        EXPECT_EQ(records[i].picthIncreaseMode, static_cast<AudioID>(i) == AudioID::Slot);
    }
    EXPECT_TRUE(records.back().IsMusic());
    ASSERT_NE(records.back().Clip(), nullptr);

    EXPECT_EQ(sound->GetMixer(), mixer);
    EXPECT_EQ(music->GetMixer(), mixer);

    Engine engine;
    engine.AddSystem(std::make_unique<AudioSystem>());
    HeadlessAudioBackend* device = Engine::Current().GetSystem<Platform::AudioSystem>()->Headless();
    auto* audio = GameObject::Create("AudioManager")->AddComponent<Zo::Managers::AudioManager>();
    // The table and both groups have to be in place before Initialize, which starts the music from
    // them.
    audio->scriptableAudio = table;
    audio->soundMixerGroup = sound;
    audio->musicMixerGroup = music;
    audio->Initialize();
    audio->PlayAudio(AudioID::Horn);
    engine.StepFrames(2);

    // Initialize starts the music and the horn follows, so play 0 is the table's last record and
    // play 1 its first.
    ASSERT_EQ(device->Plays().size(), 2u);
    EXPECT_EQ(device->Plays()[0].clip, records.back().Clip()->GetName());
    EXPECT_EQ(device->Plays()[0].group, "Music");
    EXPECT_EQ(device->Plays()[1].clip, records[0].Clip()->GetName());
    EXPECT_EQ(device->Plays()[1].group, "Sound");
    EXPECT_EQ(device->GroupLowpass("Music"), 100.0f);
    EXPECT_EQ(device->GroupLowpass("Sound"), kLowpassOpenHz);  // the filter is on the music only
    EXPECT_EQ(device->GroupGain("Sound"), 1.0f);
}

}  // namespace
