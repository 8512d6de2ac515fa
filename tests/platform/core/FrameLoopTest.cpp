/*
 * Steps an Engine by hand and checks what runs in a frame: fixed steps, component hooks, timers,
 * tweens and routines, and also how engine systems are looked up by type. Step lengths are picked
 * so that the expected counts can be worked out on paper. The engine is built before any object,
 * timer or routine, since those calls are not told which engine to use. The hook tests share one
 * log string, which has to be cleared before the step being measured.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/core/Ticks.h"
#include "platform/tween/TweenManager.h"

using namespace Platform;

namespace {

class Counter : public Component {
public:
    int fixed = 0;
    void FixedUpdate() override { ++fixed; }
};

TEST(FrameLoop, FixedStepsCatchUpWithTheGameClockAndCarryTheRemainder) {
    Engine engine;
    auto* c = GameObject::Create("A")->AddComponent<Counter>();
    engine.Step(0.05f);  // 2 steps, 0.01 left over
    EXPECT_EQ(c->fixed, 2);
    engine.Step(0.01f);  // the remainder completes a third
    EXPECT_EQ(c->fixed, 3);
    // fixedTime counts completed steps only: 3 * 0.02 = 0.06, which here equals the 0.05 + 0.01
    // that was fed in.
    EXPECT_NEAR(engine.GetClock().fixedTime, 0.06f, 1e-6);
}

TEST(FrameLoop, CatchUpIsCappedAndTheBacklogDropped) {
    Engine engine;
    // Raised above the 1 s step used below, so that the cap on fixed steps is what limits the
    // count and not the limit on the frame's length.
    engine.GetClock().maximumDeltaTime = 10;
    engine.GetClock().maxFixedStepsPerFrame = 5;
    auto* c = GameObject::Create("A")->AddComponent<Counter>();
    engine.Step(1.0f);  // 50 steps owed, 5 allowed
    EXPECT_EQ(c->fixed, 5);
    // Less than one step may remain. Were the other 45 steps kept, the next frame would run 5
    // again and give 10, not 6.
    EXPECT_LT(engine.GetClock().accumulator, engine.GetClock().fixedDeltaTime);
    engine.Step(0.02f);
    EXPECT_EQ(c->fixed, 6);
}

TEST(FrameLoop, TimeScaleZeroStopsGameTimeButNotRealTimeTweens) {
    Engine engine;
    auto* c = GameObject::Create("A")->AddComponent<Counter>();
    float gameValue = 0, realValue = 0;
    int gameTimer = 0;
    engine.Tweens().To([&] { return gameValue; }, [&](float v) { gameValue = v; }, 1.0f, 0.5f).SetEase(Ease::Linear);
    engine.Tweens()
        .To([&] { return realValue; }, [&](float v) { realValue = v; }, 1.0f, 0.5f)
        .SetEase(Ease::Linear)
        .SetUpdate(UpdateType::Real);
    Ticks::Timer(0.1f, [&] { ++gameTimer; });
    Time::SetTimeScale(0);
    // 60 frames of 1/60 s make one real second, twice the length of the 0.5 s tweens, so the
    // real-time one has reached its end value while the game-time one has not moved.
    engine.StepFrames(60, 1 / 60.f);
    EXPECT_EQ(c->fixed, 0);
    EXPECT_EQ(gameTimer, 0);
    EXPECT_FLOAT_EQ(gameValue, 0);
    EXPECT_FLOAT_EQ(realValue, 1);
    EXPECT_FLOAT_EQ(Time::GameTime(), 0);
    Time::SetTimeScale(1);
    // 7 / 60 = 0.117 s, clearly past the 0.1 s timer. Six frames would land right on 0.1 and leave
    // the result to rounding.
    engine.StepFrames(7, 1 / 60.f);
    EXPECT_EQ(gameTimer, 1);
}

// The routine keeps the reference across its waits, so the counter must outlive it; RoutineHost
// passes its own member. Counting comes before the wait, so starting the routine already counts
// one.
Routine CountFrames(int& n) {
    while (true) {
        ++n;
        co_await NextFrame{};
    }
}

class RoutineHost : public Component {
public:
    int frames = 0;
    void Start() override { StartRoutine(CountFrames(frames)); }
};

TEST(FrameLoop, RoutineEndsWhenItsObjectIsDisabled) {
    Engine engine;
    auto* go = GameObject::Create("A");
    auto* host = go->AddComponent<RoutineHost>();
    engine.StepFrames(3);
    EXPECT_EQ(host->frames, 3);  // first step at once inside Start, then one per frame
    go->SetActive(false);
    engine.StepFrames(3);
    EXPECT_EQ(host->frames, 3);
    // The routine has been ended and not merely paused, so nothing is left that could resume if
    // the object were switched on again.
    EXPECT_EQ(engine.Routines().RunningCount(), 0u);
}

Routine Sequence(std::vector<std::string>& out) {
    out.push_back("begin");
    co_await WaitSeconds{0.5f};
    out.push_back("after 0.5 game s");
    co_await WaitRealSeconds{0.25f};
    out.push_back("after 0.25 real s");
}

Routine Parent(std::vector<std::string>& out) {
    // Runs the child up to its first wait at once and resumes only after the child has finished,
    // which is why the parent's line comes last.
    co_await Sequence(out);
    out.push_back("parent resumes");
}

TEST(FrameLoop, RoutinesWaitForSecondsAndForChildRoutines) {
    Engine engine;
    auto* host = GameObject::Create("A")->AddComponent<RoutineHost>();
    std::vector<std::string> out;
    // Runs inside the call as far as the first wait, so "begin" is there before any frame is
    // stepped.
    host->StartRoutine(Parent(out));
    EXPECT_EQ(out, (std::vector<std::string>{"begin"}));
    engine.StepFrames(29);  // 0.483 s
    EXPECT_EQ(out.size(), 1u);
    // 31 frames in all, 31 / 60 = 0.517 s, just past the 0.5 s wait.
    engine.StepFrames(2);
    EXPECT_EQ(out.size(), 2u);
    Time::SetTimeScale(0);  // real seconds still pass
    // 20 / 60 = 0.333 real seconds cover the 0.25 s wait although the game clock stands still.
    engine.StepFrames(20, 1 / 60.f);
    EXPECT_EQ(out, (std::vector<std::string>{"begin", "after 0.5 game s", "after 0.25 real s", "parent resumes"}));
}

TEST(FrameLoop, TimersFireOnScheduleAndEndWithTheirObject) {
    Engine engine;
    auto* go = GameObject::Create("A");
    int interval = 0, limited = 0, bound = 0;
    Ticks::Interval(0.1f, [&] { ++interval; });
    // The last argument limits the number of calls: one second has room for about ten, but it
    // stops after 3.
    Ticks::Interval(0.1f, [&] { ++limited; }, 3);
    Ticks::EveryUpdate([&] { ++bound; }).AddTo(go, EndOn::Disable);
    engine.StepSeconds(1.0f, 0.01f);
    // A tolerance of one, because a hundred float steps of 0.01 may add up to slightly less or
    // more than a multiple of the interval.
    EXPECT_NEAR(interval, 10, 1);
    EXPECT_EQ(limited, 3);
    int before = bound;
    go->SetActive(false);
    engine.StepFrames(5);
    EXPECT_EQ(bound, before);
}

TEST(FrameLoop, DisposingATickInsideItsCallbackIsSafe) {
    Engine engine;
    int calls = 0;
    // Declared ahead of the subscription so that the callback can capture it by reference; it
    // holds the connection by the time the first frame runs the callback.
    Connection d;
    d = Ticks::EveryUpdate([&] {
        ++calls;
        d.Disconnect();
        Ticks::EveryUpdate([] {});  // subscribing from inside a callback
    });
    engine.StepFrames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(d.IsConnected());
}

}  // namespace

// ----- the per-hook lists: a component is walked only for the hooks its type overrides

namespace {

// Each hook appends one letter, so the string shows both the order of the calls and how many there
// were.
std::string hookLog;

class LateOnly : public Component {
public:
    void LateUpdate() override { hookLog += "L"; }
};
class LateThenUpdate : public LateOnly {  // inherits LateUpdate, adds Update
public:
    void Update() override { hookLog += "U"; }
};
// The override is private, so it can be reached only by a virtual call through Component. Finding
// the overridden hooks must therefore not depend on access to the member.
class HiddenHook : public Component {  // a hook out of reach still counts as one
    void FixedUpdate() override { hookLog += "F"; }
};
// Switches `target` on in its Update, and off and on again in the same pass when asked.
class Enabler : public Component {
public:
    Component* target = nullptr;
    bool flicker = false;
    void Update() override {
        if (!target) return;
        if (flicker) {
            // Together with the call below this enables the target twice in one pass, which must
            // not make its hooks run twice per frame later.
            target->SetEnabled(true);
            target->SetEnabled(false);
        }
        target->SetEnabled(true);
        // Cleared so that the switch happens in one pass only. Otherwise the next Update would
        // undo the test's own SetEnabled(false).
        target = nullptr;
    }
};

}  // namespace

TEST(FrameLoop, AComponentIsListedForTheHooksItsTypeOverrides) {
    struct Case {
        std::uint8_t hooks;
        std::uint8_t want;
    };
    const Case cases[] = {
        {Component::FrameHooksOf<Component>(), 0},
        {Component::FrameHooksOf<LateOnly>(), FrameHookLateUpdate},
        {Component::FrameHooksOf<LateThenUpdate>(), FrameHookLateUpdate | FrameHookUpdate},
        {Component::FrameHooksOf<HiddenHook>(), FrameHookFixedUpdate},
        {Component::FrameHooksOf<Counter>(), FrameHookFixedUpdate},
    };
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].hooks, cases[i].want) << "case " << i;

    // And each runs its hooks, the private one included.
    Engine engine;
    GameObject* go = GameObject::Create("A");
    go->AddComponent<LateThenUpdate>();
    go->AddComponent<HiddenHook>();
    hookLog.clear();
    // A step of 0.02 s owes exactly one fixed step, so each letter appears once: fixed update
    // first, then Update, then LateUpdate.
    engine.Step(0.02f);
    EXPECT_EQ(hookLog, "FUL");
}

TEST(FrameLoop, AComponentEnabledDuringUpdatesGetsItsHooksFromItsStartOn) {
    for (bool flicker : {false, true}) {
        SCOPED_TRACE(flicker ? "switched off and on again in the pass" : "switched on once");
        Engine engine;
        GameObject* go = GameObject::Create("A");
        auto* enabler = go->AddComponent<Enabler>();
        auto* late = go->AddComponent<LateThenUpdate>();
        // Switched off before the first frame, so the component has not been started when the
        // Enabler turns it on.
        late->SetEnabled(false);
        engine.Step(0.02f);
        hookLog.clear();
        enabler->flicker = flicker;
        enabler->target = late;
        engine.Step(0.02f);  // enabled in Update: not started yet, so neither this Update nor LateUpdate
        EXPECT_EQ(hookLog, "");
        engine.Step(0.02f);
        EXPECT_EQ(hookLog, "UL");  // once each, however often it was switched
        late->SetEnabled(false);
        engine.Step(0.02f);
        // The log was not cleared after the previous frame, so the same text means that nothing
        // ran once the component was disabled.
        EXPECT_EQ(hookLog, "UL");
    }
}

namespace {

struct Sound : EngineSystem {};
struct Drawing : EngineSystem {};
struct LoudSound final : Sound {};

// Systems are found by type, the answer kept between look-ups: a system added later is found
// (a look-up made before it came does not stick), and a type is found through its base.
TEST(FrameLoop, SystemsAreFoundByTypeAsTheyAreAdded) {
    Engine engine;
    // Asked before the system exists on purpose: this null answer must not be remembered once a
    // Sound is added.
    EXPECT_EQ(engine.GetSystem<Sound>(), nullptr);
    auto loud = std::make_unique<LoudSound>();
    // Taken before the move, since the engine owns the system afterwards and the unique_ptr is
    // empty.
    LoudSound* raw = loud.get();
    engine.AddSystem(std::move(loud));
    EXPECT_EQ(engine.GetSystem<Sound>(), raw);
    EXPECT_EQ(engine.GetSystem<LoudSound>(), raw);
    EXPECT_EQ(engine.GetSystem<Drawing>(), nullptr);
    auto drawing = std::make_unique<Drawing>();
    Drawing* d = drawing.get();
    engine.AddSystem(std::move(drawing));
    EXPECT_EQ(engine.GetSystem<Drawing>(), d);
    EXPECT_EQ(engine.GetSystem<Sound>(), raw);
}

}  // namespace
