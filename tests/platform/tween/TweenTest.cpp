/*
 * Checks tweens, which move a value from where it is to an end value over time, through the
 * handles a TweenManager gives out. A tween reads its start through a getter and writes through a
 * setter, here lambdas over local variables, and it advances when a test feeds time to the manager
 * through Run, Update or FixedUpdate. FloatTo creates tweens through Tweens() while other calls
 * use tweens directly, and the tests rely on both reaching the same manager. Expected values are
 * worked out by hand from the elapsed time and the ease.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/support/TweenFixture.h"
#include "platform/tween/TweenManager.h"

namespace Platform {
namespace {

class TweenTest : public Testing::TweenFixture {
protected:
    Tween FloatTo(float& v, float end, float duration)
    {
        // The lambdas refer to the caller's float and keep no copy, so that float must stay alive
        // at the same address for as long as the tween can still run.
        return Tweens().To([&v] { return v; }, [&v](float n) { v = n; }, end, duration);
    }
    // Frames of dt game and real seconds (dt is a power of two fraction so sums stay exact).
    void Run(float seconds, float dt = 0.125f) { RunFrames(seconds, dt); }
};

TEST_F(TweenTest, FloatTweenLandsExactlyOnEndAndCompletesOnce)
{
    float x = 0.1f;
    int completed = 0, killed = 0, started = 0;
    Tween t = FloatTo(x, 0.7f, 1.0f)
                  .OnStart([&] { ++started; })
                  .OnComplete([&] { ++completed; })
                  .OnKill([&] { ++killed; });
    EXPECT_EQ(x, 0.1f) << "nothing moves before the first Update";
    Run(0.5f);
    // At half time OutQuad gives 1 - 0.5 * 0.5 = 0.75, so x is 0.1 + 0.6 * 0.75 = 0.55.
    EXPECT_NEAR(x, 0.1f + 0.6f * 0.75f, 1e-6f) << "default ease is OutQuad";
    EXPECT_TRUE(t.IsPlaying());
    EXPECT_FLOAT_EQ(t.Elapsed(), 0.5f);
    EXPECT_FLOAT_EQ(t.ElapsedPercentage(), 0.5f);
    // Runs well past the end, to 2.5 s in all. The exact comparison that follows needs the end
    // value itself to be written, because start plus difference could miss 0.7 by a rounding
    // error, and the counters show that the extra frames fire nothing twice.
    Run(2.0f);
    EXPECT_EQ(x, 0.7f);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(killed, 1);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds)
{
    float x = 0.0f;
    FloatTo(x, 20.0f, 1.0f).SetDelay(1.0f).SetEase(Ease::Linear);
    Run(0.5f);
    EXPECT_EQ(x, 0.0f);
    x = 10.0f; // changed during the delay
    // The clock is now at 1.5 s, half a second after the delay. Starting from the changed 10, x is
    // 10 + (20 - 10) * 0.5 = 15; a start read at creation would give 10.
    Run(1.0f);
    EXPECT_FLOAT_EQ(x, 15.0f);
}

TEST_F(TweenTest, KillWithAndWithoutComplete)
{
    // After 0.25 s x is 8 * 0.25 = 2. A plain kill leaves it there and skips OnComplete, while
    // Kill(true) jumps to 8 and fires OnComplete first-hand; OnKill runs once in both cases.
    for (const bool complete : {false, true}) {
        float x = 0.0f;
        int completed = 0, killed = 0;
        Tween t = FloatTo(x, 8.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completed; }).OnKill([&] { ++killed; });
        Run(0.25f);
        t.Kill(complete);
        EXPECT_FALSE(t.IsActive());
        EXPECT_EQ(x, complete ? 8.0f : 2.0f);
        Run(1.0f);
        EXPECT_EQ(x, complete ? 8.0f : 2.0f) << "a killed tween stays put";
        EXPECT_EQ(completed, complete ? 1 : 0);
        EXPECT_EQ(killed, 1);
        t.Kill(true); // inert now
        EXPECT_EQ(completed, complete ? 1 : 0);
    }
}

TEST_F(TweenTest, KillCompleteBeforeStartJumpsToEnd)
{
    float x = 3.0f;
    Tween t = FloatTo(x, 5.0f, 1.0f).SetDelay(10.0f).SetRelative();
    // The tween is still in its delay, so its start has not been read yet. Completing it has to
    // read 3 first and then add the relative 5, which gives 8 and not 5.
    t.Kill(true);
    EXPECT_EQ(x, 8.0f);
}

TEST_F(TweenTest, KillingFromInsideCallbacksIsSafe)
{
    float self = 0.0f, other = 0.0f, third = 0.0f;
    int updates = 0;
    Tween victim = FloatTo(other, 1.0f, 1.0f).SetEase(Ease::Linear);
    // Declared before it is assigned so that the callback can capture the handle by reference and
    // find it filled in when an update runs.
    Tween killer;
    killer = FloatTo(self, 1.0f, 1.0f).SetEase(Ease::Linear).OnUpdate([&] {
        if (++updates == 2) {
            victim.Kill();
            killer.Kill();
            killer.Kill(true); // repeated kills of a dying tween are harmless
        }
    });
    // Kills itself while completing, then its id is killed too.
    FloatTo(third, 1.0f, 0.25f).SetId(4).OnComplete([&] { tweens.KillById(4, true); });
    Run(1.0f);
    EXPECT_EQ(updates, 2);
    EXPECT_FLOAT_EQ(self, 0.25f);
    // The victim is killed during the second frame, at 0.25 s. The bound allows it to stop at
    // 0.125 or 0.25, so the test does not depend on which tween is updated first.
    EXPECT_LE(other, 0.25f);
    EXPECT_EQ(third, 1.0f);
    EXPECT_FALSE(victim.IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, TweenCreatedInCallbackStartsOnNextUpdate)
{
    float a = 0.0f, b = 0.0f;
    Tween second;
    FloatTo(a, 1.0f, 0.25f).OnComplete([&] { second = FloatTo(b, 1.0f, 1.0f).SetEase(Ease::Linear); });
    // The first tween ends in this update and creates the second one from its callback. The new
    // tween must not receive the 0.25 s that is still being handed out, so its elapsed time stays
    // 0 until the next call.
    tweens.Update(0.25f, 0.25f);
    EXPECT_EQ(a, 1.0f);
    EXPECT_TRUE(second.IsActive());
    EXPECT_EQ(second.Elapsed(), 0.0f);
    tweens.Update(0.25f, 0.25f);
    EXPECT_FLOAT_EQ(b, 0.25f);
}

TEST_F(TweenTest, TimeScaleZeroStopsGameTweensOnly)
{
    float game = 0.0f, real = 0.0f, realByFlag = 0.0f;
    FloatTo(game, 1.0f, 1.0f);
    FloatTo(real, 1.0f, 1.0f).SetUpdate(UpdateType::Real);
    FloatTo(realByFlag, 1.0f, 1.0f).SetUpdate(true);
    const float timeScale = 0.0f;
    // Update takes game time first and real time second. Twenty steps add up to about 2 s of real
    // time and no game time, twice what the real tweens need, so the rounding of 0.1 does not
    // matter.
    for (int i = 0; i < 20; ++i) tweens.Update(0.1f * timeScale, 0.1f);
    EXPECT_EQ(game, 0.0f);
    EXPECT_EQ(real, 1.0f);
    EXPECT_EQ(realByFlag, 1.0f);
}

TEST_F(TweenTest, FixedTweensMoveOnFixedStepOnly)
{
    float fixed = 0.0f, game = 0.0f;
    Tween f = FloatTo(fixed, 1.0f, 1.0f).SetUpdate(UpdateType::Fixed).SetEase(Ease::Linear);
    FloatTo(game, 1.0f, 1.0f).SetEase(Ease::Linear);
    // A frame update moves the game tween by 0.5 and leaves the fixed one alone. Both are linear
    // from 0 to 1 in one second, so their values equal the time they have received.
    tweens.Update(0.5f, 0.5f);
    EXPECT_EQ(fixed, 0.0f);
    EXPECT_FLOAT_EQ(game, 0.5f);
    for (int i = 0; i < 10; ++i) tweens.FixedUpdate(0.02f);
    EXPECT_NEAR(fixed, 0.2f, 1e-5f);
    EXPECT_FLOAT_EQ(game, 0.5f);
    // Switching clock after the start moves it back to the frame update.
    f.SetUpdate(UpdateType::Game);
    // After the switch a fixed step no longer counts, so the value keeps its 0.2. The next frame
    // update adds 0.25 to it, which shows that the progress made on the old clock is kept.
    tweens.FixedUpdate(0.02f);
    EXPECT_NEAR(fixed, 0.2f, 1e-5f);
    tweens.Update(0.25f, 0.25f);
    EXPECT_NEAR(fixed, 0.45f, 1e-5f);
}

// One row of the loop table, for a linear tween from 0 to 10 that takes one second per loop.
struct LoopCase {
    LoopType type;
    // Negative means endless, and then OnComplete must never fire.
    int loops;
    // Seconds at which the value is checked. Use multiples of 0.125, because the test steps by
    // that much and would overshoot other times.
    float at;
    float expected;
};

class TweenLoops : public ::testing::TestWithParam<LoopCase> {};

TEST_P(TweenLoops, ValueFollowsTheLoopType)
{
    TweenManager tweens(8);
    const LoopCase c = GetParam();
    float x = 0.0f;
    int completed = 0;
    tweens.To([&] { return x; }, [&](float v) { x = v; }, 10.0f, 1.0f)
        .SetEase(Ease::Linear)
        .SetLoops(c.loops, c.type)
        .OnComplete([&] { ++completed; });
    // Makes at / 0.125 updates; for 1.25 that is ten, and the time sums are exact.
    for (float t = 0.0f; t < c.at; t += 0.125f) tweens.Update(0.125f, 0.125f);
    EXPECT_FLOAT_EQ(x, c.expected);
    // Another 12.5 s is more than the longest finite row needs, 3 loops of 1 s, so a finite tween
    // has completed once by now.
    for (int i = 0; i < 100; ++i) tweens.Update(0.125f, 0.125f);
    EXPECT_EQ(completed, c.loops < 0 ? 0 : 1);
}

// Yoyo at 1.25 is a quarter into the way back, 10 - 2.5 = 7.5, and at 3.25 it is in its fourth
// loop, which also runs backwards. An even number of yoyo loops ends at 0, an odd one at 10.
// Restart at 1.25 begins again from 0 and reaches 2.5. Incremental adds the distance for each
// finished loop, so 1.5 gives 10 + 5 = 15 and three loops end at 30.
INSTANTIATE_TEST_SUITE_P(Table, TweenLoops,
                         ::testing::Values(LoopCase{LoopType::Yoyo, 2, 0.5f, 5.0f},
                                           LoopCase{LoopType::Yoyo, 2, 1.25f, 7.5f},
                                           LoopCase{LoopType::Yoyo, 2, 5.0f, 0.0f},
                                           LoopCase{LoopType::Yoyo, 3, 5.0f, 10.0f},
                                           LoopCase{LoopType::Restart, 3, 1.25f, 2.5f},
                                           LoopCase{LoopType::Restart, 3, 5.0f, 10.0f},
                                           LoopCase{LoopType::Incremental, 2, 1.5f, 15.0f},
                                           LoopCase{LoopType::Incremental, 3, 9.0f, 30.0f},
                                           LoopCase{LoopType::Yoyo, -1, 3.25f, 7.5f}));

TEST_F(TweenTest, YoyoEaseIsPlayedBackwardsOnTheWayBack)
{
    float x = 0.0f;
    FloatTo(x, 1.0f, 1.0f).SetEase(Ease::InQuad).SetLoops(2, LoopType::Yoyo);
    Run(1.25f);
    // A quarter into the way back the ease is taken at 0.75, giving 0.5625. Easing the return as a
    // new InQuad run would give 1 - 0.25 * 0.25 = 0.9375.
    EXPECT_FLOAT_EQ(x, 0.75f * 0.75f);
}

TEST_F(TweenTest, SpeedBasedDurationFollowsTheDistance)
{
    float x = 2.0f;
    // With SetSpeedBased the third argument is units per second. The distance from 2 to -8 is 10,
    // so at speed 5 the tween lasts 2 s and is at 2 - 5 = -3 after one.
    Tween t = FloatTo(x, -8.0f, 5.0f).SetSpeedBased().SetEase(Ease::Linear);
    Run(1.0f);
    EXPECT_FLOAT_EQ(x, -3.0f);
    EXPECT_FLOAT_EQ(t.Duration(), 2.0f);
    Run(1.0f);
    EXPECT_EQ(x, -8.0f);
    EXPECT_FALSE(t.IsActive());

    // Speed based vectors use the straight-line distance; a zero speed finishes at once.
    Vector3 p{0.0f, 0.0f, 0.0f};
    // The distance is the length of (3, 4, 0), which is 5, so at speed 2.5 it lasts 2 s and x is
    // halfway to 3 after the first.
    Tween v = tweens.To([&] { return p; }, [&](Vector3 n) { p = n; }, Vector3{3.0f, 4.0f, 0.0f}, 2.5f)
                  .SetSpeedBased()
                  .SetEase(Ease::Linear);
    tweens.Update(1.0f, 1.0f);
    EXPECT_FLOAT_EQ(v.Duration(), 2.0f);
    EXPECT_FLOAT_EQ(p.x, 1.5f);
    float y = 0.0f;
    FloatTo(y, 1.0f, 0.0f).SetSpeedBased();
    tweens.Update(0.125f, 0.125f);
    EXPECT_EQ(y, 1.0f);
}

TEST_F(TweenTest, HandleIsInertAfterKillAndAfterSlotReuse)
{
    EXPECT_FALSE(Tween{}.IsActive());
    Tween{}.Kill(); // default handles are safe too

    float a = 0.0f, b = 0.0f;
    Tween first = FloatTo(a, 1.0f, 1.0f);
    first.Kill();
    tweens.Update(0.0f, 0.0f); // slot goes back to the pool
    const std::size_t capacity = tweens.Capacity();
    std::vector<Tween> others;
    // With the capacity unchanged, these tweens may sit in the slot that first used. Their handles
    // must still differ from it, or the calls through first below would reach a stranger's tween.
    for (int i = 0; i < 64; ++i) others.push_back(FloatTo(b, 1.0f, 1.0f).SetEase(Ease::Linear));
    EXPECT_EQ(tweens.Capacity(), capacity) << "freed slots are reused";
    for (const Tween& t : others) EXPECT_NE(t, first);
    EXPECT_FALSE(first.IsActive());
    first.Kill();
    first.Pause();
    first.SetLoops(-1);
    first.Complete();
    // None of the calls made through the dead handle had an effect: the count is unchanged and no
    // tween was paused or completed.
    EXPECT_EQ(tweens.ActiveCount(), others.size());
    for (const Tween& t : others) EXPECT_TRUE(t.IsPlaying());
    EXPECT_EQ(first.Elapsed(), 0.0f);
    EXPECT_EQ(first.Duration(), 0.0f);
}

TEST_F(TweenTest, PoolGrowsPastItsInitialCapacity)
{
    std::vector<float> values(600, 0.0f);
    // The tweens refer to elements of the vector, so it must not be resized while they run.
    // Growing the pool must also keep the tweens that are already in it.
    for (float& v : values) FloatTo(v, 1.0f, 0.5f);
    EXPECT_GE(tweens.Capacity(), 600u);
    Run(1.0f);
    for (float v : values) EXPECT_EQ(v, 1.0f);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, ValueTypesInterpolate)
{
    int i = 0;
    Vector2 v2{0.0f, 0.0f};
    Vector3 v3{1.0f, 1.0f, 1.0f};
    Color c{0.0f, 0.0f, 0.0f, 0.0f};
    Quaternion q = Quaternion::Identity();
    tweens.To([&] { return i; }, [&](int n) { i = n; }, 10, 1.0f).SetEase(Ease::Linear);
    tweens.To([&] { return v2; }, [&](Vector2 n) { v2 = n; }, Vector2{2.0f, -4.0f}, 1.0f).SetEase(Ease::Linear);
    tweens.To([&] { return v3; }, [&](Vector3 n) { v3 = n; }, Vector3{3.0f, 5.0f, -1.0f}, 1.0f).SetEase(Ease::Linear);
    tweens.To([&] { return c; }, [&](Color n) { c = n; }, Color{1.0f, 0.5f, 0.25f, 1.0f}, 1.0f).SetEase(Ease::Linear);
    tweens.To([&] { return q; }, [&](Quaternion n) { q = n; }, Quaternion::Euler(0.0f, 90.0f, 0.0f), 1.0f)
        .SetEase(Ease::Linear);
    // Three frames take the linear tweens to 0.375. For example, v3.y goes from 1 to 5 and is at 1
    // + 4 * 0.375 = 2.5, and the rotation has turned 90 * 0.375 = 33.75 degrees.
    Run(0.375f);
    EXPECT_EQ(i, 4); // 3.75 rounds to 4
    EXPECT_FLOAT_EQ(v2.x, 0.75f);
    EXPECT_FLOAT_EQ(v2.y, -1.5f);
    EXPECT_FLOAT_EQ(v3.y, 2.5f);
    EXPECT_FLOAT_EQ(v3.z, 0.25f);
    EXPECT_FLOAT_EQ(c.g, 0.1875f);
    EXPECT_FLOAT_EQ(c.a, 0.375f);
    EXPECT_LT(Quaternion::Angle(q, Quaternion::Euler(0.0f, 33.75f, 0.0f)), 0.01f);
    Run(1.0f);
    EXPECT_EQ(i, 10);
    EXPECT_EQ(v3, (Vector3{3.0f, 5.0f, -1.0f}));
    EXPECT_EQ(c, (Color{1.0f, 0.5f, 0.25f, 1.0f}));
    EXPECT_EQ(q, Quaternion::Euler(0.0f, 90.0f, 0.0f));
}

TEST_F(TweenTest, RelativeEndIsAnOffsetFromTheStart)
{
    float x = 5.0f;
    Quaternion q = Quaternion::Euler(0.0f, 30.0f, 0.0f);
    FloatTo(x, 3.0f, 1.0f).SetRelative();
    tweens.To([&] { return q; }, [&](Quaternion n) { q = n; }, Quaternion::Euler(0.0f, 60.0f, 0.0f), 1.0f)
        .SetRelative();
    // The float ends at 5 + 3 = 8. The rotations share the y axis, so 30 and 60 degrees combine to
    // 90, compared by angle to allow for rounding.
    Run(2.0f);
    EXPECT_EQ(x, 8.0f);
    EXPECT_LT(Quaternion::Angle(q, Quaternion::Euler(0.0f, 90.0f, 0.0f)), 0.01f);
}

TEST_F(TweenTest, OvershootingEaseGoesPastTheRotationEnd)
{
    Quaternion q = Quaternion::Identity();
    tweens.To([&] { return q; }, [&](Quaternion n) { q = n; }, Quaternion::Euler(0.0f, 90.0f, 0.0f), 1.0f)
        .SetEase(Ease::OutBack);
    // OutBack is beyond 1 at this time and settles back later, so the rotation has to be
    // extrapolated. An interpolation clamped to its end would stop at 90 degrees and fail.
    Run(0.625f);
    EXPECT_GT(q.EulerAngles().y, 90.5f);
}

TEST_F(TweenTest, KillByIdAndTargetKillOnlyTheirTweens)
{
    float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;
    // Serves as a target by its address; its value plays no part.
    const int owner = 0;
    FloatTo(a, 1.0f, 1.0f).SetId(7);
    FloatTo(b, 1.0f, 1.0f).SetId(7);
    FloatTo(c, 1.0f, 1.0f).SetTarget(&owner);
    Tween other = FloatTo(d, 1.0f, 1.0f);
    Run(0.25f);
    EXPECT_EQ(tweens.KillById(7), 2);
    // Killed tweens stop counting at once, without an update in between.
    EXPECT_EQ(tweens.KillById(7), 0);
    EXPECT_EQ(tweens.KillByTarget(&owner, true), 1);
    EXPECT_EQ(c, 1.0f);
    const float aAtKill = a;
    Run(0.25f);
    EXPECT_EQ(a, aAtKill);
    EXPECT_TRUE(other.IsActive());
    // a and d ran alike until the kill, so a larger d shows that the unrelated tween went on.
    EXPECT_GT(d, aAtKill);
}

TEST_F(TweenTest, PausePlayGotoRestart)
{
    float x = 0.0f;
    int completed = 0;
    Tween t = FloatTo(x, 4.0f, 2.0f).SetEase(Ease::Linear).SetAutoKill(false).OnComplete([&] { ++completed; });
    Run(0.5f);
    t.Pause();
    EXPECT_FALSE(t.IsPlaying());
    Run(1.0f);
    EXPECT_FLOAT_EQ(x, 1.0f);
    t.Play();
    Run(0.5f);
    EXPECT_FLOAT_EQ(x, 2.0f);
    // The tween covers 2 units per second. Goto writes the value at once, without waiting for an
    // update: 1.5 s gives 3, and 1.5 of 2 s is 75 percent.
    t.Goto(1.5f);
    EXPECT_FLOAT_EQ(x, 3.0f);
    EXPECT_FALSE(t.IsPlaying()) << "Goto pauses unless asked to play";
    EXPECT_FLOAT_EQ(t.ElapsedPercentage(), 0.75f);
    // A time past the end is held at the end and completes the tween, even though it is paused.
    t.Goto(5.0f);
    EXPECT_EQ(x, 4.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(t.IsActive()) << "autoKill off keeps it";
    EXPECT_TRUE(t.IsComplete());
    // Restart puts the start value back immediately and plays again, so the full 2 s that follow
    // bring a second completion.
    t.Restart();
    EXPECT_EQ(x, 0.0f);
    Run(2.0f);
    EXPECT_EQ(x, 4.0f);
    EXPECT_EQ(completed, 2);
    t.Kill();
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, DurationAndElapsedCountLoops)
{
    float x = 0.0f;
    Tween t = FloatTo(x, 1.0f, 0.5f).SetLoops(3).SetDelay(1.0f);
    EXPECT_FLOAT_EQ(t.Duration(), 1.5f);
    EXPECT_FLOAT_EQ(t.Duration(false), 0.5f);
    // The delay is not part of the elapsed time: 1.75 - 1 = 0.75 s, which is one whole loop of 0.5
    // and 0.25 into the second. The share is 0.75 / 1.5 = 0.5.
    Run(1.75f);
    EXPECT_FLOAT_EQ(t.Elapsed(), 0.75f);
    EXPECT_FLOAT_EQ(t.Elapsed(false), 0.25f);
    EXPECT_EQ(t.CompletedLoops(), 1);
    EXPECT_FLOAT_EQ(t.ElapsedPercentage(), 0.5f);
    Tween endless = FloatTo(x, 1.0f, 1.0f).SetLoops(-1);
    EXPECT_TRUE(std::isinf(endless.Duration()));
}

TEST_F(TweenTest, PunchReturnsToStart)
{
    for (const float elasticity : {1.0f, 0.0f}) {
        Vector3 p{1.0f, 2.0f, 3.0f};
        float highest = p.y, lowest = p.y;
        Tween t = tweens.Punch([&] { return p; }, [&](Vector3 n) { p = n; }, Vector3{0.0f, 1.0f, 0.0f}, 1.0f, 6,
                               elasticity)
                      .SetEase(Ease::Linear)
                      .OnUpdate([&] {
                          highest = std::max(highest, p.y);
                          lowest = std::min(lowest, p.y);
                      });
        // Steps of 1/64 are exact in binary, so 64 of them make exactly 1 s. They are also fine
        // enough to sample close to the peak, which must pass 2.8 when the full punch would reach
        // 3.
        for (int i = 0; i < 64; ++i) tweens.Update(1.0f / 64.0f, 1.0f / 64.0f);
        EXPECT_FALSE(t.IsActive());
        EXPECT_EQ(p, (Vector3{1.0f, 2.0f, 3.0f}));
        EXPECT_GT(highest, 2.8f);
        // With elasticity 0 the value stays on the punched side of its start at 2; with 1 it also
        // swings back through it, below 1.5.
        if (elasticity == 0.0f) EXPECT_GE(lowest, 2.0f - 1e-5f);
        else EXPECT_LT(lowest, 1.5f);
    }
}

TEST_F(TweenTest, JumpHopsAndLandsOnEnd)
{
    Vector3 p{0.0f, 0.0f, 0.0f};
    float highest = 0.0f;
    tweens.Jump([&] { return p; }, [&](Vector3 n) { p = n; }, Vector3{4.0f, 1.0f, 2.0f}, 2.0f, 2, 1.0f)
        .SetEase(Ease::Linear)
        .OnUpdate([&] { highest = std::max(highest, p.y); });
    // Two hops in one second put the first top at 0.25 s, where the straight line from y 0 to 1 is
    // at 0.25.
    Run(0.25f);
    EXPECT_FLOAT_EQ(p.x, 1.0f);
    EXPECT_FLOAT_EQ(p.z, 0.5f);
    EXPECT_FLOAT_EQ(p.y, 0.25f + 2.0f) << "top of the first hop, above the rising line";
    Run(0.25f);
    EXPECT_FLOAT_EQ(p.y, 0.5f) << "touches down between hops";
    Run(1.0f);
    EXPECT_EQ(p, (Vector3{4.0f, 1.0f, 2.0f}));
    // The second top comes at 0.75 s, a time the 0.125 steps hit exactly: 0.75 + 2 = 2.75.
    EXPECT_FLOAT_EQ(highest, 2.75f);
}

TEST_F(TweenTest, DelayedCallFiresOnceAfterItsDelay)
{
    int calls = 0;
    tweens.DelayedCall(0.5f, [&] { ++calls; });
    // Three frames reach 0.375 s, still short of the delay. The run after it goes far beyond, to
    // catch a call that repeats.
    Run(0.375f);
    EXPECT_EQ(calls, 0);
    Run(1.0f);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, CapturesAreReleasedWithTheTween)
{
    auto token = std::make_shared<int>(0);
    struct Big {
        std::shared_ptr<int> token;
        char padding[128] = {};
    };
    float x = 0.0f;
    Tween t = FloatTo(x, 1.0f, 1.0f)
                  .OnUpdate([token] { ++*token; })
                  .OnComplete([big = Big{token}] { ++*big.token; }); // too big to keep inline
    // The local pointer and the copies in the two callbacks make three.
    EXPECT_EQ(token.use_count(), 3);
    Run(0.25f);
    t.Kill();
    // As in the slot reuse test, an update gives the killed tween's slot back. Its captures must
    // be gone by then, leaving the local pointer alone.
    tweens.Update(0.0f, 0.0f);
    EXPECT_EQ(token.use_count(), 1);
    // Two frames of OnUpdate; the plain kill did not run OnComplete, which would have made it 3.
    EXPECT_EQ(*token, 2);
}

TEST_F(TweenTest, BadInputIsHarmless)
{
    float x = 0.0f;
    Tween t = FloatTo(x, 1.0f, -3.0f).SetDelay(std::nanf("")).SetLoops(0);
    // One update is enough to finish the tween in spite of the NaN delay, the zero loop count, the
    // NaN game time and the negative real time.
    tweens.Update(std::nanf(""), -1.0f);
    EXPECT_EQ(x, 1.0f) << "a negative duration is instant";
    EXPECT_FALSE(t.IsActive());
    float y = 0.0f;
    tweens.To(TweenGetter<float>{}, [&](float n) { y = n; }, 2.0f, 1.0f);
    Run(2.0f);
    EXPECT_EQ(y, 2.0f) << "an empty getter reads as zero";
    // Keep this step last, since FloatTo also goes through Tweens() and would find no manager
    // after it.
    TweenManager::SetCurrent(nullptr);
    Tweens().To([&] { return x; }, [&](float n) { x = n; }, 5.0f, 1.0f); // no manager: never runs
    EXPECT_EQ(x, 1.0f);
}

} // namespace
} // namespace Platform
