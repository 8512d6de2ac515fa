/*
 * Checks a car's sound component against an audio world, reading results back from the sources and
 * from the device's record of plays and voices. Each test builds an AudioWorld, then a Car on it,
 * and calls Initialize before asking for sounds, because that call brings in clips, volumes and
 * pitch ranges from the sound table. One-shot tests count plays on the device. Tyre tests step the
 * engine instead, since fades and pitch wobbles advance with engine time.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "audio/AudioGameTypes.h"
#include "audio/support/AudioWorld.h"
#include "car/CarAudio.h"
#include "car/CarAudioTypes.h"
#include "core/utility/GameRandom.h"
#include "platform/audio/AudioTypes.h"
#include "platform/core/Transform.h"
#include "platform/devices/Random.h"
#include "platform/tween/TweenManager.h"

using namespace Platform;
using namespace AudioTest;
using Game::CarAudio;
using Zo::Managers::AudioID;

namespace {

// A car with its engine, tyre and one-shot sources, over the sound table of the audio world
// (Horn: volume 0.8, pitch 0.9..1.1; Crash: volume 0.6, pitch 0.8..1.2).
struct Car {
    // None of these pointers owns its object. The objects live in the scene, so once the root is
    // destroyed the pointers must not be followed.
    CarAudio* audio = nullptr;
    AudioSource* engine = nullptr;
    AudioSource* tire = nullptr;
    AudioSource* hornA = nullptr;
    AudioSource* hornB = nullptr;
    AudioSource* crash = nullptr;

    // Scales the table and tyre volumes: the tyre's 0.1 and 0.9 reach its source as 0.05 and 0.45.
    static constexpr float Multiplier = 0.5f;
    static constexpr float TireOff = 0.1f;
    static constexpr float TireOn = 0.9f;

    explicit Car(AudioWorld& w) {
        Platform::RegisterAudioTypes();
        Zo::RegisterAudioGameTypes();
        Game::RegisterCarAudioTypes();
        GameObject* root = GameObject::Create("Car");
        // Every source hangs under the car's root, so destroying the root takes the sources with
        // it.
        auto source = [&](const char* name) {
            GameObject* go = GameObject::Create(name);
            go->GetTransform()->SetParent(root->GetTransform(), false);
            return go->AddComponent<AudioSource>();
        };
        engine = source("Engine");
        engine->clip = AddClip(w, "EngineClip");
        engine->loop = true;
        // Initialize multiplies this volume in place, so the starting value matters to the
        // expected results.
        engine->SetVolume(0.6f);
        engine->Play();  // authored to start by itself
        tire = source("Tire");
        tire->clip = AddClip(w, "TireClip");
        tire->loop = true;
        tire->playOnAwake = false;
        hornA = source("HornA");
        hornB = source("HornB");
        crash = source("CrashSource");

        audio = root->AddComponent<CarAudio>();
        // Horn is listed twice, with Crash between, to show which entry a lookup picks. Explosion
        // has an entry but no source.
        audio->carAudios = {{AudioID::Horn, hornA, {}}, {AudioID::Crash, crash, {}}, {AudioID::Horn, hornB, {}},
                            {AudioID::Explosion, nullptr, {}}};
        audio->volumeMultiplier = Multiplier;
        audio->engineSource = engine;
        audio->engineSoundPitch = {0.8f, 2.0f};
        audio->tireSource = tire;
        audio->tireVolume = {TireOff, TireOn};
        audio->tirePitch = {0.9f, 1.3f};
        audio->fadeDuration = 1.0f;
    }
    // The world owns the clip. The returned pointer stays valid as the vector grows, because only
    // the unique_ptr moves, not the clip. The name is what the device's counts look for.
    static AudioClip* AddClip(AudioWorld& w, const char* name) {
        auto clip = std::make_unique<AudioClip>();
        clip->SetName(name);
        clip->length = 3.0f;
        w.clips.push_back(std::move(clip));
        return w.clips.back().get();
    }
};

// One-shot and tyre volumes are worked out afresh from the table or the range, so repeating the
// call gives the same result. The engine only has its current volume to scale: 0.6 becomes 0.3,
// then 0.15.
TEST(CarAudio, InitializeTakesTheTableAndScalesOnlyTheEngineAgainOnASecondCall) {
    AudioWorld w;
    Car car(w);
    car.audio->Initialize();
    EXPECT_EQ(car.hornA->clip.Get(), w.Clip("Horn"));
    EXPECT_EQ(car.hornB->clip.Get(), w.Clip("Horn"));
    EXPECT_EQ(car.crash->clip.Get(), w.Clip("Crash"));
    EXPECT_FLOAT_EQ(car.hornA->GetVolume(), 0.5f * 0.8f);
    EXPECT_FLOAT_EQ(car.crash->GetVolume(), 0.5f * 0.6f);
    EXPECT_FLOAT_EQ(car.tire->GetVolume(), 0.5f * Car::TireOff);
    EXPECT_FLOAT_EQ(car.engine->GetVolume(), 0.6f * 0.5f);
    EXPECT_FLOAT_EQ(car.audio->carAudios[1].pitch.x, 0.8f);
    EXPECT_FLOAT_EQ(car.audio->carAudios[1].pitch.y, 1.2f);
    // Four entries give three sounds: the two Horn entries count once, and Explosion counts even
    // without a source.
    EXPECT_EQ(car.audio->GeneralSounds().size(), 3u);  // Horn, Crash, Explosion

    car.audio->Initialize();
    EXPECT_FLOAT_EQ(car.engine->GetVolume(), 0.6f * 0.5f * 0.5f);
    EXPECT_FLOAT_EQ(car.hornA->GetVolume(), 0.5f * 0.8f);
    EXPECT_FLOAT_EQ(car.tire->GetVolume(), 0.5f * Car::TireOff);
    EXPECT_EQ(car.audio->GeneralSounds().size(), 3u);
}

TEST(CarAudio, TheFirstEntryForAnIdPlaysFromTheStartWithinThePitchRange) {
    AudioWorld w;
    Car car(w);
    car.audio->Initialize();
    // Forgets plays recorded so far, so the total of 20 at the end covers the horn alone.
    w.device->ClearPlays();
    for (int i = 0; i < 20; ++i) car.audio->PlaySoundWithID(AudioID::Horn);
    ASSERT_EQ(w.device->CountPlays("HornClip"), 20u);
    for (const auto& p : w.device->Plays()) {
        EXPECT_EQ(p.source, "HornA");
        EXPECT_GE(p.pitch, 0.9f);
        EXPECT_LE(p.pitch, 1.1f);
        // An ordinary play, not an overlapping one-shot, which is why a new horn replaces the
        // voice of the last one.
        EXPECT_FALSE(p.oneShot);
    }
    EXPECT_EQ(w.device->CountVoices("HornClip"), 1u);  // each play restarts the one before

    // No entry for the id, or an entry without a source: nothing.
    car.audio->PlaySoundWithID(AudioID::Water);
    car.audio->PlaySoundWithID(AudioID::Explosion);
    EXPECT_EQ(w.device->Plays().size(), 20u);
}

TEST(CarAudio, SetEngineFollowsTheSpeedClampedToTheRange) {
    AudioWorld w;
    Car car(w);
    car.audio->Initialize();
    // Inside 0..1 the pitch is interpolated over 0.8..2.0, so 0.25 gives 0.8 + 0.25 * 1.2 = 1.1.
    // Inputs beyond either end give that end's pitch.
    const struct {
        float t, pitch;
    } cases[] = {{-0.5f, 0.8f}, {0.0f, 0.8f}, {0.25f, 1.1f}, {1.0f, 2.0f}, {2.5f, 2.0f}};
    for (const auto& c : cases) {
        car.audio->SetEngine(c.t);
        EXPECT_FLOAT_EQ(car.engine->GetPitch(), c.pitch) << "t = " << c.t;
    }
}

TEST(CarAudio, TheSquealFadesInWobblesAndStopsWhenTheFadeOutEnds) {
    AudioWorld w;
    Car car(w);
    car.audio->Initialize();
    // 0.05 and 0.45 on the source, so the middle of the fade is 0.25.
    const float off = Car::TireOff * Car::Multiplier;
    const float on = Car::TireOn * Car::Multiplier;

    car.audio->PlayTireBrake();
    EXPECT_TRUE(car.tire->IsPlaying());
    w.engine.StepSeconds(0.5f);
    EXPECT_NEAR(car.tire->GetVolume(), (off + on) / 2, 0.01f);  // in-out-sine: half way at half time
    // 1.05 s in total, just past the 1 s fade, so the volume can be compared with its end value.
    w.engine.StepSeconds(0.55f);
    EXPECT_FLOAT_EQ(car.tire->GetVolume(), on);
    // The pitch rests at 1.0 until a wobble moves it.
    EXPECT_NE(car.tire->GetPitch(), 1.0f);
    EXPECT_GE(car.tire->GetPitch(), 0.9f);
    EXPECT_LE(car.tire->GetPitch(), 1.3f);

    car.audio->StopTireBrake();
    w.engine.StepSeconds(0.5f);
    EXPECT_TRUE(car.tire->IsPlaying());  // still fading out
    w.engine.StepSeconds(0.55f);
    EXPECT_FALSE(car.tire->IsPlaying());
    EXPECT_EQ(w.device->CountVoices("TireClip"), 0u);
    // The fade ends at the quiet level, not at zero; silence comes from stopping the source.
    EXPECT_FLOAT_EQ(car.tire->GetVolume(), off);
    const float pitch = car.tire->GetPitch();
    w.engine.StepSeconds(2.0f);
    EXPECT_EQ(car.tire->GetPitch(), pitch);  // the wobble ended with the fade
}

// Sounds play as often as the screen is drawn; the race's random source must not see them.
TEST(CarAudio, PitchesDrawNothingFromTheRacesRandomSource) {
    AudioWorld w;
    Car car(w);
    car.audio->Initialize();
    // Both states are read after Initialize, so only the sounds below can change them.
    const std::uint64_t race = Zo::Utility::GameRandom().State();
    const std::uint64_t cosmetic = Zo::Utility::CosmeticRandom().State();
    car.audio->PlayTireBrake();
    w.engine.StepSeconds(3.0f);  // several wobbles
    for (int i = 0; i < 5; ++i) car.audio->PlaySoundWithID(AudioID::Horn);
    EXPECT_EQ(Zo::Utility::GameRandom().State(), race);
    // Proves that pitches really were drawn, without which the check above would mean nothing.
    EXPECT_NE(Zo::Utility::CosmeticRandom().State(), cosmetic);
}

TEST(CarAudio, StopFollowedAtOnceByPlayKeepsTheSquealGoing) {
    AudioWorld w;
    Car car(w);
    car.audio->Initialize();
    car.audio->PlayTireBrake();
    w.engine.StepSeconds(0.3f);
    // Stopping starts a fade whose end stops the source. The play right after must cancel that
    // ending, or the squeal would die about a second later.
    car.audio->StopTireBrake();
    car.audio->PlayTireBrake();
    w.engine.StepSeconds(2.5f);  // well past both fades
    EXPECT_TRUE(car.tire->IsPlaying());
    EXPECT_EQ(w.device->CountVoices("TireClip"), 1u);
    EXPECT_FLOAT_EQ(car.tire->GetVolume(), Car::TireOn * Car::Multiplier);
    const float pitch = car.tire->GetPitch();
    w.engine.StepSeconds(1.0f);
    EXPECT_NE(car.tire->GetPitch(), pitch);  // still wobbling
}

TEST(CarAudio, TheWobbleMovesAQuarterPitchUnitPerSecond) {
    AudioWorld w;
    Car car(w);
    // Set before Initialize. At 0.25 per second the 0.5 distance takes 2 s, and equal bounds leave
    // the random draw one possible result.
    car.audio->tirePitch = {1.5f, 1.5f};  // one known target, 0.5 away from the resting pitch 1.0
    car.audio->Initialize();
    car.audio->PlayTireBrake();
    w.engine.StepSeconds(1.0f);
    EXPECT_NEAR(car.tire->GetPitch(), 1.25f, 0.01f);  // half way after half of 2 s (in-out-sine)
    w.engine.StepSeconds(1.05f);
    EXPECT_FLOAT_EQ(car.tire->GetPitch(), 1.5f);
    w.engine.StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(car.tire->GetPitch(), 1.5f);  // later wobbles have nowhere to go
}

TEST(CarAudio, ADestroyedCarLeavesItsTweensHarmless) {
    AudioWorld w;
    Car car(w);
    car.audio->Initialize();
    car.audio->PlayTireBrake();
    // Leaves a fade-out in flight, whose ending would act on the tyre source after the car is
    // gone.
    car.audio->StopTireBrake();
    Destroy(car.audio->GetGameObject());
    // Longer than the 1 s fade, so a tween that outlived the car would have reached its end. The
    // checks after it read only the device and the engine.
    w.engine.StepSeconds(2.0f);
    EXPECT_EQ(w.device->CountVoices("TireClip"), 0u);
    EXPECT_EQ(w.engine.Tweens().ActiveCount(), 0u);
}

}  // namespace
