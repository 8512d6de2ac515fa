/*
 * Tests delays, time scale tweens and timers by starting callbacks, stepping the fixture's engine
 * through chosen spans and counting what ran. Delays count game time, which the time scale slows
 * or stops, while tweens of that scale run on real time and so can bring a paused game back. A
 * cancelled delay's id stays listed until its time is up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/utility/Delayer.h"
#include "core/utility/GameRandom.h"
#include "core/utility/TimeManager.h"
#include "core/utility/TimerUtils.h"
#include "core/utility/Timer.h"
#include "core/CoreHelperTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/devices/Random.h"

using namespace Zo::Utility;
using Platform::Time;

namespace {

class TimingTest : public ::testing::Test {
protected:
    // Runs before the engine member is destroyed, so the reset still has an engine to act on after
    // a test that leaves the scale at 0.5.
    void TearDown() override { TimeManager::SetTime(1); }
    // Real time passes; game time only as the time scale lets it.
    void Frames(int n) { engine.StepFrames(n, 1.0f / 60.0f); }
    Platform::Engine engine;
};

TEST_F(TimingTest, CancelledDelayNeverRunsAndItsIdLeavesTheListWhenItExpires) {
    int runs = 0;
    const int id = Delayer::Delay(1.0f, [&] { ++runs; });
    Delayer::CancelDelay(id);
    Delayer::CancelDelay(id);  // once only
    EXPECT_EQ(std::count(Delayer::CancelledDelays().begin(), Delayer::CancelledDelays().end(), id), 1);

    engine.StepSeconds(0.5f);
    EXPECT_TRUE(Delayer::IsCancelled(id));
    // 1.1 s in all, past the delay's 1 s: the id is dropped instead of the callback running.
    engine.StepSeconds(0.6f);
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(Delayer::IsCancelled(id));
}

// Menus and effects start delays as they are shown; the race's random source must not see them.
TEST_F(TimingTest, DelayIdsDrawNothingFromTheRacesRandomSource) {
    const std::uint64_t race = GameRandom().State();
    std::vector<int> ids;
    for (int i = 0; i < 50; ++i) ids.push_back(Delayer::Delay(1.0f, [] {}));
    EXPECT_EQ(GameRandom().State(), race);
    // Sorting puts equal ids side by side for adjacent_find and the smallest in front, so one
    // check covers the sign of all.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
    EXPECT_GE(ids.front(), 0);
}

TEST_F(TimingTest, DelayRunsOnTheFirstFrameItsTimeIsUp) {
    int runs = 0;
    Delayer::Delay(0.5f, [&] { ++runs; });
    engine.StepSeconds(0.45f);
    EXPECT_EQ(runs, 0);
    engine.StepSeconds(0.1f);
    EXPECT_EQ(runs, 1);
    engine.StepSeconds(1.0f);
    EXPECT_EQ(runs, 1);
}

TEST_F(TimingTest, ZeroOrNegativeDelayRunsBeforeDelayReturns) {
    for (float d : {0.0f, -1.0f}) {
        bool ran = false;
        Delayer::Delay(d, [&] { ran = true; });
        EXPECT_TRUE(ran) << d;
    }
}

TEST_F(TimingTest, PausedGameHoldsDelaysWhileARealTimeTweenRunsOn) {
    int runs = 0;
    TimeManager::SetTime(0);
    Delayer::Delay(0.5f, [&] { ++runs; });
    const float frozen = Time::GameTime();
    // 120 frames are 2 s of real time, four times the delay, yet add nothing to game time.
    Frames(120);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(Time::GameTime(), frozen);

    // Started at scale 0, the 0.3 s tween still completes on real time.
    TimeManager::SetTime(1, 0.3f, Platform::Ease::OutCirc);
    EXPECT_TRUE(TimeManager::IsTweening());
    Frames(30);
    EXPECT_FALSE(TimeManager::IsTweening());
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
    Frames(60);
    EXPECT_EQ(runs, 1);
}

TEST_F(TimingTest, SettingTheScaleStopsARunningTween) {
    TimeManager::SetTime(0, 1.0f, Platform::Ease::Linear);
    // Half of a linear second from 1 to 0 leaves the scale near 0.5; the wide bounds allow for
    // frame steps.
    Frames(30);
    const float midway = Time::TimeScale();
    EXPECT_GT(midway, 0.2f);
    EXPECT_LT(midway, 0.8f);
    TimeManager::SetTime(1);
    EXPECT_FALSE(TimeManager::IsTweening());
    // 1.5 s, long enough for a tween still running to have pulled the scale to 0.
    Frames(90);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
}

TEST_F(TimingTest, ANewTimeTweenReplacesTheRunningOne) {
    TimeManager::SetTime(0, 1.0f, Platform::Ease::Linear);
    Frames(6);
    TimeManager::SetTime(0.5f, 0.2f, Platform::Ease::Linear);
    Frames(90);
    // The first tween would have ended at 0.
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.5f);
}

TEST_F(TimingTest, TimerUtilsHandlesStopTheirTimers) {
    int once = 0, repeated = 0, bound = 0;
    Platform::Connection d = TimerUtils::Delay(0.5f, [&] { ++once; });
    TimerUtils::Interval(0.25f, [&] { ++repeated; });
    auto* owner = Platform::GameObject::Create("Owner");
    TimerUtils::Delay(0.5f, [&] { ++bound; }, owner);
    d.Disconnect();
    Platform::Destroy(owner);
    // The interval fires at 0.25, 0.5, 0.75 and 1.0 s, so four times; its discarded handle does
    // not stop it.
    engine.StepSeconds(1.1f);
    EXPECT_EQ(once, 0);
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(repeated, 4);
}

TEST_F(TimingTest, BoundTimerSurvivesDisablingItsOwner) {
    int fired = 0;
    auto* owner = Platform::GameObject::Create("Owner");
    TimerUtils::Delay(0.5f, [&] { ++fired; }, owner);
    owner->SetActive(false);
    engine.StepSeconds(0.6f);
    EXPECT_EQ(fired, 1);
}

TEST_F(TimingTest, TimerComponentFiresAfterEachEnablingUnlessDisabledFirst) {
    Zo::RegisterCoreHelperTypes();
    auto* go = Platform::GameObject::Create("Fuse");
    // Inactive before the component is added, so the time is set before the first enabling starts
    // the count.
    go->SetActive(false);
    auto* timer = go->AddComponent<Timer>();
    timer->time = 0.5f;
    int fired = 0;
    timer->onTimeEnd.AddListener([&] { ++fired; });

    go->SetActive(true);
    engine.StepSeconds(0.3f);
    go->SetActive(false);
    // 0.8 s since the first enabling, so a count that outlived the disabling would have fired by
    // now.
    engine.StepSeconds(0.5f);
    EXPECT_EQ(fired, 0);

    go->SetActive(true);
    engine.StepSeconds(0.6f);
    EXPECT_EQ(fired, 1);
}

}  // namespace
