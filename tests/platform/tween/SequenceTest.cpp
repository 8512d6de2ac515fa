/*
 * Checks how a sequence lays tweens, gaps and callbacks on one timeline, and how that timeline
 * loops, pauses, completes and is killed. Tests build a sequence from linear tweens on local
 * floats, advance the manager by hand and compare the floats and the callback log with the time
 * reached. Steps of 0.25 s are exact in binary, so repeated steps add up without drift.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/support/TweenFixture.h"
#include "platform/tween/TweenManager.h"

namespace Platform {
namespace {

class SequenceTest : public Testing::TweenFixture {
protected:
    // The getter and setter keep a reference to v, so v must live for as long as the tween can be
    // updated. Linear easing makes the value proportional to elapsed time, so expected numbers can
    // be read straight off the timeline.
    Tween Linear(float& v, float end, float duration)
    {
        return tweens.To([&v] { return v; }, [&v](float n) { v = n; }, end, duration).SetEase(Ease::Linear);
    }
    // Advances in whole frames, so a time that is not a multiple of dt is rounded up: Run(0.3f)
    // makes two steps and moves 0.5 s.
    void Run(float seconds, float dt = 0.25f) { RunFrames(seconds, dt); }

    std::vector<std::string> log;
};

TEST_F(SequenceTest, AppendJoinInsertIntervalAndCallbacksKeepTheirTimes)
{
    float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;
    Sequence s = tweens.Sequence();
    // The timeline is a over 0-1, b over 1-2, c over 1-1.5 since Join takes the start of b, d over
    // 0.5-1.5, then a gap over 2-3 with "end" at 3. Inserted items do not move the point where the
    // next Append goes.
    s.Append(Linear(a, 1.0f, 1.0f))
        .Append(Linear(b, 1.0f, 1.0f))
        .Join(Linear(c, 1.0f, 0.5f))
        .Insert(0.5f, Linear(d, 1.0f, 1.0f))
        .AppendInterval(1.0f)
        .AppendCallback([&] { log.push_back("end"); })
        .InsertCallback(0.0f, [&] { log.push_back("zero"); })
        .InsertCallback(1.0f, [&] { log.push_back("one"); })
        .OnComplete([&] { log.push_back("complete"); });
    EXPECT_FLOAT_EQ(s.Duration(), 3.0f);

    Run(0.25f);
    EXPECT_FLOAT_EQ(a, 0.25f);
    EXPECT_EQ(d, 0.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"zero"}));
    Run(1.0f); // t = 1.25
    // At 1.25, b is 0.25 s into 1 s, c 0.25 s into 0.5 s and d 0.75 s into 1 s.
    EXPECT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(b, 0.25f);
    EXPECT_FLOAT_EQ(c, 0.5f);
    EXPECT_FLOAT_EQ(d, 0.75f);
    EXPECT_EQ(log, (std::vector<std::string>{"zero", "one"}));
    Run(0.75f); // t = 2
    EXPECT_EQ(b, 1.0f);
    EXPECT_EQ(c, 1.0f);
    EXPECT_EQ(d, 1.0f);
    Run(0.75f); // t = 2.75
    EXPECT_EQ(log.size(), 2u);
    Run(0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"zero", "one", "end", "complete"}));
    EXPECT_FALSE(s.IsActive());
    Run(1.0f);
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(SequenceTest, AppendedTweenStartsFromWhereThePreviousLeft)
{
    float x = 0.0f;
    // The second tween reads its start value when its turn comes, so it runs from 10 to 20 and is
    // at 15 halfway. A start read at creation would be 0 and give 10 there.
    tweens.Sequence().Append(Linear(x, 10.0f, 1.0f)).Append(Linear(x, 20.0f, 1.0f));
    Run(1.5f);
    EXPECT_FLOAT_EQ(x, 15.0f);
    Run(1.0f);
    EXPECT_EQ(x, 20.0f);
}

TEST_F(SequenceTest, PrependIntervalAndNestedDelaysShiftTheTimeline)
{
    float a = 0.0f, b = 0.0f;
    Sequence s = tweens.Sequence();
    // The prepended gap moves a to 0.5-1.5. b's slot then opens at 1.5, its own delay holds it
    // until 2, and it ends at 3.
    s.Append(Linear(a, 1.0f, 1.0f)).PrependInterval(0.5f).Append(Linear(b, 1.0f, 1.0f).SetDelay(0.5f));
    EXPECT_FLOAT_EQ(s.Duration(), 3.0f);
    Run(0.5f);
    EXPECT_EQ(a, 0.0f);
    Run(0.5f);
    EXPECT_FLOAT_EQ(a, 0.5f);
    Run(1.0f); // t = 2: b waits for its own delay
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 0.0f);
    Run(0.5f);
    EXPECT_FLOAT_EQ(b, 0.5f);
}

TEST_F(SequenceTest, NestedTweensBelongToTheSequence)
{
    float x = 0.0f;
    int nestedKills = 0;
    Tween inner = Linear(x, 1.0f, 1.0f).OnKill([&] { ++nestedKills; });
    Sequence s = tweens.Sequence().Append(inner);
    EXPECT_EQ(tweens.ActiveCount(), 1u) << "only the sequence is a root";
    Run(0.25f);
    s.Pause();
    Run(0.5f);
    EXPECT_FLOAT_EQ(x, 0.25f) << "no progress of its own";
    inner.Kill(); // only the sequence can kill it
    inner.Pause();
    EXPECT_TRUE(inner.IsActive());
    s.Play();
    Run(0.25f);
    // x moves on from 0.25, so the Pause given to the nested tween had no effect.
    EXPECT_FLOAT_EQ(x, 0.5f);
    // Killing the sequence takes the nested tween with it and runs its OnKill once; x stays where
    // it was, as nothing is completed.
    s.Kill();
    EXPECT_FALSE(inner.IsActive());
    EXPECT_EQ(nestedKills, 1);
    Run(1.0f);
    EXPECT_FLOAT_EQ(x, 0.5f);
    // A tween already in a sequence cannot join another.
    float y = 0.0f;
    Tween t = Linear(y, 1.0f, 1.0f);
    Sequence first = tweens.Sequence().Append(t);
    // t already belongs to the first sequence, so this append is refused and the second timeline
    // stays empty.
    Sequence second = tweens.Sequence().Append(t);
    EXPECT_FLOAT_EQ(first.Duration(), 1.0f);
    EXPECT_FLOAT_EQ(second.Duration(), 0.0f);
}

// `at` is when x is compared with `expected`. The callbacks are counted 10 s later, when every
// loop is over.
struct SequenceLoopCase {
    LoopType type;
    int loops;
    float at;
    float expected;
    int callbacksAtEnd;
};

class SequenceLoops : public ::testing::TestWithParam<SequenceLoopCase> {};

TEST_P(SequenceLoops, LoopTypeAppliesToTheWholeTimeline)
{
    const SequenceLoopCase c = GetParam();
    TweenManager tweens(8);
    float x = 0.0f;
    int calls = 0, completed = 0;
    tweens.Sequence()
        .Append(tweens.To([&] { return x; }, [&](float n) { x = n; }, 10.0f, 1.0f).SetEase(Ease::Linear))
        .InsertCallback(0.5f, [&] { ++calls; })
        .SetLoops(c.loops, c.type)
        .OnComplete([&] { ++completed; });
    // Yoyo plays every second pass backwards: at 1.25 it is 0.25 into the return, so x = 10 * 0.75
    // = 7.5, where Restart gives 2.5. Two Yoyo passes therefore end at 0 and three at 10.
    for (float t = 0.0f; t < c.at; t += 0.25f) tweens.Update(0.25f, 0.25f);
    EXPECT_FLOAT_EQ(x, c.expected);
    for (int i = 0; i < 40; ++i) tweens.Update(0.25f, 0.25f);
    // The callback at 0.5 fires once per pass, backward passes included.
    EXPECT_EQ(calls, c.callbacksAtEnd);
    EXPECT_EQ(completed, 1);
}

INSTANTIATE_TEST_SUITE_P(Table, SequenceLoops,
                         ::testing::Values(SequenceLoopCase{LoopType::Restart, 3, 1.25f, 2.5f, 3},
                                           SequenceLoopCase{LoopType::Restart, 3, 8.0f, 10.0f, 3},
                                           SequenceLoopCase{LoopType::Yoyo, 2, 1.5f, 5.0f, 2},
                                           SequenceLoopCase{LoopType::Yoyo, 2, 1.25f, 7.5f, 2},
                                           SequenceLoopCase{LoopType::Yoyo, 2, 8.0f, 0.0f, 2},
                                           SequenceLoopCase{LoopType::Yoyo, 3, 8.0f, 10.0f, 3}));

TEST_F(SequenceTest, RestartLoopRewindsTweensThatHaveNotStartedYet)
{
    float x = 0.0f;
    int atZero = 0;
    tweens.Sequence()
        .InsertCallback(0.0f, [&] { ++atZero; })
        .AppendInterval(0.5f)
        .Append(Linear(x, 10.0f, 0.5f))
        .SetLoops(2);
    Run(0.75f);
    EXPECT_FLOAT_EQ(x, 5.0f);
    EXPECT_EQ(atZero, 1);
    // At 1.25 the second loop is only 0.25 s old and x's tween has not begun again, yet x must
    // already be back at 0 instead of keeping 10 from the first loop.
    Run(0.5f); // second loop, still in the leading interval
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(atZero, 2);
}

TEST_F(SequenceTest, BigStepsStillFireEveryCallbackOnce)
{
    int calls = 0;
    float x = 0.0f;
    tweens.Sequence()
        .Append(Linear(x, 1.0f, 1.0f))
        .InsertCallback(0.2f, [&] { ++calls; })
        .InsertCallback(0.7f, [&] { ++calls; })
        .SetLoops(4);
    // Two full loops give 4 calls and the third has passed 0.2 but not 0.7, which makes 5. The
    // next update adds the 0.7 of the third loop and both calls of the fourth, 8 in all.
    tweens.Update(2.5f, 2.5f); // two and a half loops in one frame
    EXPECT_EQ(calls, 5);
    EXPECT_FLOAT_EQ(x, 0.5f);
    tweens.Update(10.0f, 10.0f);
    EXPECT_EQ(calls, 8);
    EXPECT_EQ(x, 1.0f);
}

TEST_F(SequenceTest, KillWithCompleteRunsToTheEnd)
{
    float a = 0.0f, b = 0.0f;
    Sequence s = tweens.Sequence()
                     .Append(Linear(a, 1.0f, 1.0f))
                     .AppendCallback([&] { log.push_back("middle"); })
                     .Append(Linear(b, 2.0f, 1.0f))
                     .OnComplete([&] { log.push_back("complete"); });
    Run(0.25f);
    // Kill(true) plays out the rest of the timeline in order before the sequence goes: a finishes,
    // "middle" fires, b runs whole and OnComplete comes last.
    s.Kill(true);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 2.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"middle", "complete"}));
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, CallbackMayKillItsOwnSequence)
{
    float a = 0.0f, b = 0.0f;
    // Declared ahead of the chain so the callback can capture the handle by reference; it is
    // assigned long before the callback fires at 1 s.
    Sequence s;
    s = tweens.Sequence()
            .Append(Linear(a, 1.0f, 1.0f))
            .AppendCallback([&] { s.Kill(); })
            .Append(Linear(b, 1.0f, 1.0f))
            .OnComplete([&] { log.push_back("complete"); });
    Run(3.0f);
    EXPECT_EQ(a, 1.0f);
    // The kill stops the timeline at the callback: b never starts and OnComplete is not called.
    EXPECT_EQ(b, 0.0f);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(SequenceTest, NestedSequencesAndTheSequenceClock)
{
    float a = 0.0f, b = 0.0f;
    Sequence inner = tweens.Sequence().Append(Linear(a, 1.0f, 1.0f)).Append(Linear(b, 1.0f, 1.0f));
    // The outer sequence's clock drives everything nested in it, so the inner sequence advances on
    // real time although it never asked for that clock itself.
    Sequence outer = tweens.Sequence().AppendInterval(0.5f).Append(inner).SetUpdate(UpdateType::Real);
    EXPECT_FLOAT_EQ(outer.Duration(), 2.5f);
    // Eight steps make 2 s of real time. Less the 0.5 s gap, the inner sequence is at 1.5: a is
    // done and b is halfway.
    for (int i = 0; i < 8; ++i) tweens.Update(0.0f, 0.25f); // game time frozen
    EXPECT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(b, 0.5f);
    EXPECT_TRUE(inner.IsActive());
    Run(1.0f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_FALSE(inner.IsActive());
    EXPECT_FALSE(outer.IsActive());
}

TEST_F(SequenceTest, EmptyTimelineFiresItsCallbacksAndCompletes)
{
    Sequence s = tweens.Sequence()
                     .AppendCallback([&] { log.push_back("a"); })
                     .AppendCallback([&] { log.push_back("b"); })
                     .OnComplete([&] { log.push_back("complete"); });
    // A step of zero length is enough to start and finish a timeline of zero length; callbacks
    // that share a time fire in the order they were added.
    tweens.Update(0.0f, 0.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "complete"}));
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, SequenceCreatedInACallbackStartsNextUpdate)
{
    float x = 0.0f;
    // The sequence is made in the middle of an update and must not be advanced by that same
    // update, or x would already be 0.25 after the first one.
    tweens.DelayedCall(0.0f, [&] { tweens.Sequence().Append(Linear(x, 1.0f, 1.0f)); });
    tweens.Update(0.25f, 0.25f);
    EXPECT_EQ(x, 0.0f);
    tweens.Update(0.25f, 0.25f);
    EXPECT_FLOAT_EQ(x, 0.25f);
}

TEST_F(SequenceTest, StartedSequenceCannotBeExtended)
{
    float a = 0.0f, b = 0.0f;
    Sequence s = tweens.Sequence().Append(Linear(a, 1.0f, 1.0f));
    Run(0.25f);
    Tween late = Linear(b, 1.0f, 1.0f);
    // Once the sequence has run, Append leaves it unchanged: the duration stays 1, and `late`
    // remains a tween of its own that the manager updates directly.
    s.Append(late);
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
    Run(0.25f);
    EXPECT_FLOAT_EQ(b, 0.25f) << "the refused tween runs on its own";
}

} // namespace
} // namespace Platform
