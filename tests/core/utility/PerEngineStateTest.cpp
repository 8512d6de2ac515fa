// What the game's helpers keep between calls belongs to the engine they run in: a second engine
// in the same process (a nested test world) neither sees nor disturbs the first one's.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/assets/SDKManager.h"
#include "core/settings/HapticController.h"
#include "core/utility/Delayer.h"
#include "core/utility/TimeManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/devices/AnalyticsSink.h"
#include "platform/devices/HapticsDevice.h"

namespace {

using Zo::Managers::SDKManager;
using Zo::Utility::Delayer;
using Zo::Utility::HapticController;
using Zo::Utility::TimeManager;

// Searches the list of whichever engine is current at the call, so the same id can give different
// answers inside and outside the inner block.
bool Cancelled(int id) {
    const auto& ids = Delayer::CancelledDelays();
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

TEST(PerEngineState, ASecondEngineStartsCleanAndLeavesTheFirstAsItWas) {
    Platform::NullHapticsDevice outerDevice, innerDevice;
    Platform::MemoryAnalyticsSink outerSink, innerSink;
    Platform::Engine outer;
    HapticController::SetDevice(&outerDevice);
    SDKManager::SetSink(&outerSink);
    const int outerDelay = Delayer::Delay(5.0f, [] {});
    // The outer engine is never stepped for 5 s, so the cancelled id stays listed until the last
    // checks.
    Delayer::CancelDelay(outerDelay);
    TimeManager::SetTime(0.5f, 1.0f, Platform::Ease::Linear);
    ASSERT_TRUE(TimeManager::IsTweening());
    {
        // Constructing the second engine makes it current for the static helpers; leaving the
        // block destroys it and hands them back to the outer engine.
        Platform::Engine inner;
        EXPECT_EQ(HapticController::GetDevice(), nullptr);
        EXPECT_EQ(SDKManager::GetSink(), nullptr);
        EXPECT_FALSE(Cancelled(outerDelay));
        EXPECT_FALSE(TimeManager::IsTweening());

        HapticController::SetDevice(&innerDevice);
        SDKManager::SetSink(&innerSink);
        // Differs from the outer id, so the checks after the block can tell an entry leaked from
        // the inner list.
        Delayer::CancelDelay(outerDelay + 1);
        TimeManager::SetTime(0.25f, 1.0f, Platform::Ease::Linear);
        TimeManager::SetTime(1);  // ends the inner engine's time tween only
        EXPECT_FALSE(TimeManager::IsTweening());
    }
    EXPECT_EQ(HapticController::GetDevice(), &outerDevice);
    EXPECT_EQ(SDKManager::GetSink(), &outerSink);
    EXPECT_TRUE(Cancelled(outerDelay));
    EXPECT_FALSE(Cancelled(outerDelay + 1));
    EXPECT_TRUE(TimeManager::IsTweening());
    // 0.1 s of a 1 s tween: it is still running unless the inner engine's SetTime ended it.
    outer.StepSeconds(0.1f);
    EXPECT_TRUE(TimeManager::IsTweening()) << "the outer tween still runs";
    TimeManager::SetTime(1);
    EXPECT_FALSE(TimeManager::IsTweening());
}

// Setters called without an engine keep nothing, and the getters answer null, empty or false.
TEST(PerEngineState, WithoutAnEngineThereIsNothingToKeep) {
    Platform::NullHapticsDevice device;
    HapticController::SetDevice(&device);
    Delayer::CancelDelay(7);
    EXPECT_EQ(HapticController::GetDevice(), nullptr);
    EXPECT_TRUE(Delayer::CancelledDelays().empty());
    EXPECT_FALSE(TimeManager::IsTweening());
    bool ran = false;
    // A zero delay runs inside the call, so no engine has to step it.
    Delayer::Delay(0, [&] { ran = true; });
    EXPECT_TRUE(ran);
}

}  // namespace
