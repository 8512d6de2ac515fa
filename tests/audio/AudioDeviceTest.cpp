// The game's own sound table, mixer and clips through OpenAL Soft's loopback device: what a player
// would hear, as samples.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "audio/AudioData.h"
#include "audio/AudioGameTypes.h"
#include "audio/AudioID.h"
#include "audio/AudioManager.h"
#include "audio/ScriptableAudio.h"
#include "core/CoreTypes.h"
#include "platform/PlatformTypes.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/support/LoopbackSound.h"
#include "platform/content/ContentDatabase.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

using namespace Platform;
using Zo::Managers::AudioID;
using Zo::Managers::AudioManager;
namespace LS = LoopbackSound;

namespace {

// The audio manager over the authored table and mixer, started as the game starts it.
struct ContentSound {
    ContentDatabase db{LASTSPOT_SOURCE_DIR "/content"};  // outlives the engine: it owns the assets
    std::unique_ptr<Engine> engine;
    OpenALAudioBackend* device = nullptr;
    AudioManager* audio = nullptr;
    Zo::Managers::Audio::ScriptableAudio* table = nullptr;
    LogCapture log;

    explicit ContentSound(bool softwareLowpass = false) {
        Platform::RegisterPlatformTypes();
        Zo::RegisterCoreTypes();
        Zo::RegisterAudioGameTypes();
        table = db.GetAsset<Zo::Managers::Audio::ScriptableAudio>("ScriptableAudio");
        auto* sound = db.GetAsset<AudioMixerGroup>("Sound");
        auto* music = db.GetAsset<AudioMixerGroup>("Music");
        EXPECT_TRUE(table && sound && music);
        engine = std::make_unique<Engine>();
        auto backend = LS::Open(softwareLowpass);
        device = backend.get();
        engine->AddSystem(std::make_unique<AudioSystem>(std::move(backend)));
        audio = GameObject::Create("AudioManager")->AddComponent<AudioManager>();
        audio->scriptableAudio = table;
        audio->soundMixerGroup = sound;
        audio->musicMixerGroup = music;
        audio->Initialize();
    }
    ~ContentSound() { engine.reset(); }
    std::vector<float> Run(float seconds) { return LS::Run(*engine, *device, seconds); }
};

// Zero crossings a second over the part that sounds (from the first to the last sample within
// 40 dB of the peak): a sound played back faster crosses zero as often, in less time.
float CrossingsPerSecond(const std::vector<float>& mono) {
    const float floor = LS::Peak(mono) * 0.01f;
    size_t first = 0, last = mono.size();
    while (first < mono.size() && std::fabs(mono[first]) < floor) ++first;
    while (last > first && std::fabs(mono[last - 1]) < floor) --last;
    if (last - first < 2) return 0;
    size_t crossings = 0;
    for (size_t i = first + 1; i < last; ++i) crossings += (mono[i - 1] < 0) != (mono[i] < 0);
    return static_cast<float>(crossings) * LS::Rate / static_cast<float>(last - first);
}

TEST(AudioDevice, StartUpMakesEveryClipOfTheTableAndTheCars) {
    ContentSound w;
    ASSERT_NE(w.device, nullptr);
    std::set<const AudioClip*> clips;
    for (const auto& record : w.table->GetAudioData()) clips.insert(record.Clip());
    for (const auto& clip : w.table->otherClips) clips.insert(clip.Get());
    clips.erase(nullptr);
    EXPECT_GE(clips.size(), 13u);
    EXPECT_EQ(w.device->PreparedClips(), clips.size());
    EXPECT_EQ(w.log.Count("audio:"), 0u) << "every clip has a recipe that reads without a problem";
}

// Every clip the game plays, through the device: it sounds, it stays under full scale, and a second
// start of the game renders it sample for sample the same.
TEST(AudioDevice, EveryClipSoundsUnderFullScaleAndTheSameOnEveryStart) {
    std::vector<std::vector<uint64_t>> starts;
    for (int start = 0; start < 2; ++start) {
        ContentSound w;
        ASSERT_NE(w.device, nullptr);
        w.audio->SetMusicVolume(AudioManager::MutedDecibels);
        w.Run(0.1f);
        std::set<AudioClip*> seen;
        std::vector<uint64_t> hashes;
        auto* speaker = GameObject::Create("Speaker")->AddComponent<AudioSource>();
        speaker->playOnAwake = false;
        speaker->outputAudioMixerGroup = w.audio->soundMixerGroup;
        auto hear = [&](AudioClip* clip) {
            if (!clip || !seen.insert(clip).second) return;
            SCOPED_TRACE(clip->GetName());
            speaker->PlayOneShot(clip);
            const std::vector<float> out = w.Run(std::min(clip->length, 2.0f) + 0.1f);
            EXPECT_GT(LS::Rms(out), -45.0f);
            EXPECT_LT(LS::Peak(out), 1.0f);
            hashes.push_back(Platform::HashSamples(out));
        };
        for (const auto& record : w.table->GetAudioData())
            if (!record.IsMusic()) hear(record.Clip());
        for (const auto& clip : w.table->otherClips) hear(clip.Get());
        // The music, on its own source and group since the start.
        w.audio->SetMusicVolume(AudioManager::OpenDecibels);
        w.audio->SetMusicLowpass(AudioManager::OpenHz);
        const std::vector<float> music = w.Run(2.0f);
        EXPECT_GT(LS::Rms(music), -45.0f);
        EXPECT_LT(LS::Peak(music), 1.0f);
        hashes.push_back(Platform::HashSamples(music));
        EXPECT_GE(hashes.size(), 12u);
        starts.push_back(hashes);
    }
    EXPECT_EQ(starts[0], starts[1]);
}

// The music at a 100 Hz low-pass loses the high band it keeps at 5000 Hz, on the device's EFX
// filter and on our own.
TEST(AudioDevice, TheMuffledMusicLosesItsHighBand) {
    for (bool software : {false, true}) {
        SCOPED_TRACE(software ? "our own filter" : "EFX filter");
        ContentSound w(software);
        ASSERT_NE(w.device, nullptr);
        w.audio->SetMusicLowpass(AudioManager::OpenHz);
        w.Run(0.3f);
        const std::vector<float> open = w.Run(4.0f);
        w.audio->SetMusicLowpass(AudioManager::MuffledHz);
        w.Run(0.3f);
        const std::vector<float> muffled = w.Run(4.0f);
        EXPECT_GT(LS::Band(open, 6000, 16000), -60.0f) << "the music has a high band to lose";
        EXPECT_LT(LS::Band(muffled, 6000, 16000), LS::Band(open, 6000, 16000) - 20.0f);
        EXPECT_GT(LS::Rms(muffled), -60.0f) << "muffled, not gone";
    }
}

TEST(AudioDevice, MinusEightyDecibelsIsSilence) {
    struct Case {
        float sound, music;
        bool heard;
    };
    const Case cases[] = {{0, -80, true}, {-80, 0, true}, {-80, -80, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "sound " << c.sound << " dB, music " << c.music << " dB");
        ContentSound w;
        ASSERT_NE(w.device, nullptr);
        w.audio->SetSoundVolume(c.sound);
        w.audio->SetMusicVolume(c.music);
        w.Run(0.2f);
        for (AudioID id : {AudioID::Horn, AudioID::Explosion, AudioID::Slot}) w.audio->PlayAudio(id);
        const std::vector<float> out = w.Run(1.0f);
        if (c.heard) EXPECT_GT(LS::Rms(out), -50.0f);
        else EXPECT_EQ(LS::Peak(out), 0.0f);
    }
}

// The coin climbs in pitch when it is collected again within half a second.
TEST(AudioDevice, APitchSteppingSoundReplayedQuicklyPlaysHigher) {
    ContentSound w;
    ASSERT_NE(w.device, nullptr);
    w.audio->SetMusicVolume(AudioManager::MutedDecibels);
    Zo::Managers::Audio::AudioData* coin = w.audio->GetSoundData(AudioID::Slot);
    ASSERT_NE(coin, nullptr);
    ASSERT_TRUE(coin->picthIncreaseMode);
    w.Run(0.6f);  // longer than the climb's window since the start-up
    std::vector<float> rates, pitches;
    for (int i = 0; i < 5; ++i) {
        w.audio->PlayAudio(AudioID::Slot);
        pitches.push_back(coin->source.Get()->GetPitch());
        rates.push_back(CrossingsPerSecond(LS::Mono(w.Run(0.35f))));
    }
    EXPECT_EQ(pitches[0], coin->minPitch);
    for (size_t i = 1; i < rates.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(pitches[i], pitches[i - 1]);
        EXPECT_GT(rates[i], rates[i - 1]);
        EXPECT_NEAR(rates[i] / rates[0], pitches[i] / pitches[0], 0.04f * pitches[i] / pitches[0]);
    }
    // After a pause it starts again from the bottom.
    w.Run(0.6f);
    w.audio->PlayAudio(AudioID::Slot);
    EXPECT_NEAR(CrossingsPerSecond(LS::Mono(w.Run(0.35f))), rates[0], 0.04f * rates[0]);
}

}  // namespace
