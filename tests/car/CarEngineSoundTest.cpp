// The car's engine as heard through OpenAL Soft's loopback device.
#include <gtest/gtest.h>

#include "car/support/CarWorld.h"
#include "platform/audio/AudioSource.h"
#include "platform/support/LoopbackSound.h"

namespace {

using namespace CarTest;
namespace LS = LoopbackSound;

TEST(CarEngineSound, ThePitchRisesWithTheCarsSpeed) {
    auto backend = LS::Open();
    ASSERT_NE(backend, nullptr);
    // Taken before the move, which leaves backend empty while the recordings below still need the
    // device.
    OpenALAudioBackend* device = backend.get();
    CarWorld w(std::move(backend));
    w.Ground();
    Game::CarController* car = w.Car();
    ASSERT_NE(car, nullptr);
    Game::ArcadeCarPhysics* physics = car->CarPhysics();
    AudioSource* engine = car->CarAudio()->engineSource.Get();
    ASSERT_NE(engine, nullptr);
    ASSERT_TRUE(engine->IsPlaying());

    LS::Run(w.engine, *device, 0.3f);
    const float idlePitch = engine->GetPitch();
    // The engine's firing pattern repeats at half its firing rate: 27.5 Hz at pitch 1.
    const float idleHz = LS::Pitch(LS::Run(w.engine, *device, 0.4f), 15, 400);
    ASSERT_GT(idleHz, 0.0f) << "the idle engine has a pitch";

    physics->SetDrive(true);
    LS::Run(w.engine, *device, 1.5f);
    const float from = engine->GetPitch();
    const std::vector<float> fast = LS::Run(w.engine, *device, 0.3f);
    // The car may still be accelerating while the sound is recorded, so the mean of the pitch
    // before and after stands for the whole recording.
    const float fastPitch = 0.5f * (from + engine->GetPitch());
    const float fastHz = LS::Pitch(fast, 15, 400);
    EXPECT_GT(physics->currentSpeed, 8.0f);
    EXPECT_GT(fastPitch, idlePitch * 1.5f);
    // Comparing ratios cancels the clip's own base frequency. The tolerance is 8 % of the expected
    // ratio: for a ratio of 2 the measured one may be off by 0.16.
    EXPECT_NEAR(fastHz / idleHz, fastPitch / idlePitch, 0.08f * fastPitch / idlePitch);
}

}  // namespace
