/*
 * Checks the event bus and the static façade that raises events on a main manager's bus. In the
 * first half a fixture owns a bare bus and a journal of strings; listeners append their tags to
 * that one journal, so comparing it with an expected list checks which listeners ran, how often
 * and in what order. Registrations are made and removed through listener values that are rebuilt
 * on demand and matched by equality, or through the connection that registering returns. The
 * second half takes the bus from the main manager, calls the façade and looks at the argument
 * records that arrive.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/events/EventArgs.h"
#include "core/events/EventManager.h"
#include "core/events/EventRunner.h"
#include "core/support/ManagerWorld.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ticks.h"

using namespace Zo::Managers;
using namespace Zo::Managers::Events;

namespace {

// A listener that writes "<tag>:<event>" for every call it gets.
class Probe {
public:
    // The journal is held by reference, so several probes in one test write to the same list and
    // their relative order shows.
    Probe(std::vector<std::string>& journal, std::string tag) : journal(journal), tag(std::move(tag)) {}
    // Only the tag is written, not the event kind, so a test that raises several kinds tells them
    // apart by position in the journal.
    void OnEvent(const EventArgs*) { journal.push_back(tag); }
    // A second operation on the same object, needed to show that equality looks at the operation
    // as well as the object.
    void Other(const EventArgs*) { journal.push_back(tag + "'"); }
    // Builds a new listener on every call. Register and Unregister can each be given their own
    // copy because copies made from the same probe compare equal.
    Listener Me() { return Listener::Make(this, &Probe::OnEvent); }

    std::vector<std::string>& journal;
    std::string tag;
};

class ProbeComponent : public Platform::Component {
public:
    // Static, so a call reaching a freed component would still show.
    void OnEvent(const EventArgs*) { ++calls; }
    // Shared by all instances and kept between tests in one process, so a test that reads it sets
    // it to zero first.
    static inline int calls = 0;
};

class EventBusTest : public ::testing::Test {
protected:
    // Runs before each bus test, so the bus already holds its own level-end listeners when a test
    // begins to register.
    void SetUp() override { bus.Initialize(); }
    // The bus needs no main manager; an engine is here only for the scene-object cases.
    Platform::Engine engine;
    // Declared after the engine, so it is destroyed before it.
    EventManager bus;
    std::vector<std::string> journal;
};

// For lambda listeners the owner and the number decide, not the closure: the two lambdas in the
// fourth case have different types and still compare equal, while 1 against 2 on the same owner
// does not.
TEST_F(EventBusTest, ListenerEqualityIsByObjectAndOperation) {
    Probe a(journal, "a"), b(journal, "b");
    struct Case {
        Listener x, y;
        bool equal;
    } cases[] = {
        {Listener::Make(&a, &Probe::OnEvent), Listener::Make(&a, &Probe::OnEvent), true},
        {Listener::Make(&a, &Probe::OnEvent), Listener::Make(&a, &Probe::Other), false},
        {Listener::Make(&a, &Probe::OnEvent), Listener::Make(&b, &Probe::OnEvent), false},
        {Listener::Lambda(&a, 1, [](const EventArgs*) {}), Listener::Lambda(&a, 1, [](const EventArgs*) {}), true},
        {Listener::Lambda(&a, 1, [](const EventArgs*) {}), Listener::Lambda(&a, 2, [](const EventArgs*) {}), false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.x == c.y, c.equal);
}

// The bus keeps duplicates. Registering a, b, a gives three calls; one Unregister of a takes the
// third entry, which leaves a, b.
TEST_F(EventBusTest, ListenersRunInRegistrationOrderAndTwiceWhenRegisteredTwice) {
    Probe a(journal, "a"), b(journal, "b");
    bus.Register(EventTypes::EarnScore, a.Me());
    bus.Register(EventTypes::EarnScore, b.Me());
    bus.Register(EventTypes::EarnScore, a.Me());
    bus.InvokeEvent(EventTypes::EarnScore);
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "b", "a"}));

    // Unregister takes the most recent equal registration and leaves the earlier one.
    journal.clear();
    bus.Unregister(EventTypes::EarnScore, a.Me());
    bus.InvokeEvent(EventTypes::EarnScore);
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "b"}));

    // Removing what is not there, or raising a kind nobody hears, does nothing.
    bus.Unregister(EventTypes::EarnMoney, a.Me());
    bus.InvokeEvent(EventTypes::ProgressChange);
    bus.InvokeEvent(EventTypes::BoughtItem);
    bus.InvokeEvent(static_cast<EventTypes>(99));
    // The journal was not cleared after the raise above, so it stays at the two entries from there
    // only if none of these calls ran a listener.
    EXPECT_EQ(journal.size(), 2u);
}

TEST_F(EventBusTest, ChangesDuringARaiseApplyFromTheNextRaise) {
    Probe late(journal, "late");
    Probe tail(journal, "tail");
    Probe owner(journal, "owner");
    // The listener removes itself by passing an equal one with an empty body, as owner and number
    // are enough to match. The first raise works on the list self, tail as it stood when it began,
    // so late is not called although it is registered by then. The second raise sees tail, late.
    const Listener self = Listener::Lambda(&owner, 1, [&](const EventArgs*) {
        journal.push_back("self");
        bus.Unregister(EventTypes::OnPause, Listener::Lambda(&owner, 1, [](const EventArgs*) {}));
        bus.Register(EventTypes::OnPause, late.Me());
    });
    bus.Register(EventTypes::OnPause, self);
    bus.Register(EventTypes::OnPause, tail.Me());

    bus.InvokeEvent(EventTypes::OnPause);
    EXPECT_EQ(journal, (std::vector<std::string>{"self", "tail"}));
    journal.clear();
    bus.InvokeEvent(EventTypes::OnPause);
    EXPECT_EQ(journal, (std::vector<std::string>{"tail", "late"}));
}

// The inner raise runs to its end inside the second outer listener, which puts money7 and c
// between a and b. The outer raise then goes on with its own list.
TEST_F(EventBusTest, NestedRaisesKeepTheOuterSnapshot) {
    Probe a(journal, "a"), b(journal, "b"), c(journal, "c"), owner(journal, "o");
    const IntArgs inner(7);
    bus.Register(EventTypes::LevelSuccess, a.Me());
    bus.Register(EventTypes::LevelSuccess, Listener::Lambda(&owner, 1, [&](const EventArgs*) {
                     bus.InvokeEvent(EventTypes::EarnMoney, &inner);
                 }));
    bus.Register(EventTypes::LevelSuccess, b.Me());
    bus.Register(EventTypes::EarnMoney, Listener::Lambda(&owner, 2, [&](const EventArgs* args) {
                     // The cast gives null when the record is missing or of another type, and the
                     // journal would then show money-1 instead of money7.
                     const auto* money = dynamic_cast<const IntArgs*>(args);
                     journal.push_back("money" + std::to_string(money ? money->value : -1));
                 }));
    bus.Register(EventTypes::EarnMoney, c.Me());

    bus.InvokeEvent(EventTypes::LevelSuccess);
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "money7", "c", "b"}));
}

TEST_F(EventBusTest, LevelEndDropsLevelListenersAfterTheyHearIt) {
    for (EventTypes end : {EventTypes::LevelFinish, EventTypes::LevelRestart}) {
        SCOPED_TRACE(EventTypeName(end));
        // The probes live only for one pass of the loop. Starting the bus afresh drops the
        // registrations of the pass before, which would otherwise point at destroyed probes.
        bus.Initialize();
        journal.clear();
        Probe level(journal, "level"), manager(journal, "manager"), removed(journal, "removed");
        bus.Register(end, level.Me(), Platform::EndOn::Round);
        bus.Register(EventTypes::LevelStart, level.Me(), Platform::EndOn::Round);
        bus.Register(end, manager.Me());
        // Removed by hand before the end: its record finds nothing and takes no one else.
        bus.Register(EventTypes::LevelStart, removed.Me(), Platform::EndOn::Round);
        bus.Register(EventTypes::LevelStart, manager.Me());
        bus.Unregister(EventTypes::LevelStart, removed.Me());

        bus.InvokeEvent(end);
        EXPECT_EQ(journal, (std::vector<std::string>{"level", "manager"}));
        EXPECT_TRUE(bus.AutoUnregisterEvents().empty());

        // The second level end reaches only manager, and so does LevelStart, where level was
        // dropped with the round and removed by hand. That makes one entry for each raise.
        journal.clear();
        bus.InvokeEvent(end);
        bus.InvokeEvent(EventTypes::LevelStart);
        EXPECT_EQ(journal, (std::vector<std::string>{"manager", "manager"}));
    }
}

// The stationary channel is raised by its own call and keeps its round records in FastEvents, yet
// the same level-end events clear it. A listener registered without EndOn::Round has no record
// there and stays.
TEST_F(EventBusTest, StationaryChannelDropsOnlyAutoListenersAtLevelEnd) {
    Probe level(journal, "level"), steady(journal, "steady");
    bus.RegisterOnStationary(level.Me(), Platform::EndOn::Round);
    bus.RegisterOnStationary(steady.Me());
    const Vector3Args drag(1, 2, 0);
    bus.RunOnStationary(drag);
    EXPECT_EQ(journal, (std::vector<std::string>{"level", "steady"}));

    bus.InvokeEvent(EventTypes::LevelRestart);
    journal.clear();
    bus.RunOnStationary(drag);
    EXPECT_EQ(journal, (std::vector<std::string>{"steady"}));
    EXPECT_TRUE(bus.FastEvents().empty());
}

TEST_F(EventBusTest, UnregisterOnStationaryDropsTheOldestRecordWhateverItNames) {
    Probe a(journal, "a"), b(journal, "b");
    bus.RegisterOnStationary(a.Me(), Platform::EndOn::Round);
    bus.RegisterOnStationary(b.Me(), Platform::EndOn::Round);
    bus.UnregisterOnStationary(b.Me());
    ASSERT_EQ(bus.FastEvents().size(), 1u);
    // a's record went; b's stays, so the level end leaves a registered.
    EXPECT_TRUE(bus.FastEvents()[0].callback == b.Me());
    bus.InvokeEvent(EventTypes::LevelFinish);
    bus.RunOnStationary(Vector3Args());
    EXPECT_EQ(journal, (std::vector<std::string>{"a"}));
}

TEST_F(EventBusTest, ListenerOfADestroyedComponentIsSkipped) {
    auto* go = Platform::GameObject::Create("Enemy");
    auto* probe = go->AddComponent<ProbeComponent>();
    ProbeComponent::calls = 0;
    bus.Register(EventTypes::LevelStart, Listener::Make(probe, &ProbeComponent::OnEvent));
    bus.InvokeEvent(EventTypes::LevelStart);
    EXPECT_EQ(ProbeComponent::calls, 1);
    Platform::Destroy(go);
    // Destruction is given a frame to take effect before the next raise. The count must then stay
    // at 1.
    engine.Step(1 / 60.f);
    bus.InvokeEvent(EventTypes::LevelStart);
    EXPECT_EQ(ProbeComponent::calls, 1);
}

TEST_F(EventBusTest, ARegistrationIsAConnectionThatEndsJustItself) {
    Probe a(journal, "a"), b(journal, "b"), c(journal, "c");
    Platform::Connection first = bus.Register(EventTypes::EarnScore, a.Me());
    bus.Register(EventTypes::EarnScore, b.Me());
    bus.Register(EventTypes::EarnScore, a.Me());
    // Declared before the listener that captures it by reference, because its value is only known
    // once c is registered after that listener.
    Platform::Connection later;
    bus.Register(EventTypes::EarnScore, Listener::Lambda(&b, 1, [&](const EventArgs*) { later.Disconnect(); }));
    later = bus.Register(EventTypes::EarnScore, c.Me());
    // The handle ends its own registration, not the most recent equal one; a raise under way keeps
    // what it captured.
    first.Disconnect();
    // With the first a gone the list is b, a, the lambda, c. The lambda writes nothing and
    // disconnects c, but c still runs because this raise had already captured it; the next raise
    // gives b, a.
    bus.InvokeEvent(EventTypes::EarnScore);
    EXPECT_EQ(journal, (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_FALSE(later.IsConnected());
    journal.clear();
    bus.InvokeEvent(EventTypes::EarnScore);
    EXPECT_EQ(journal, (std::vector<std::string>{"b", "a"}));
}

// The tick has no owner object, only the end of the round to stop it. The flag starts false, so
// the test also fails if the listener is never called.
TEST_F(EventBusTest, TheLevelEndEndsTheRoundBeforeOtherListenersHearIt) {
    Probe manager(journal, "manager");
    const Platform::Connection tick = Platform::Ticks::EveryUpdate([] {}).AddTo(nullptr, Platform::EndOn::Round);
    bool tickEndedFirst = false;
    bus.Register(EventTypes::LevelFinish,
                 Listener::Lambda(&manager, 1, [&](const EventArgs*) { tickEndedFirst = !tick.IsConnected(); }));
    bus.InvokeEvent(EventTypes::LevelFinish);
    EXPECT_TRUE(tickEndedFirst);
}

// One listener, two lifetimes: the first registration ends when the object is switched off, the
// second, made without a stated end, lasts until the object is destroyed. The count of 0 shows
// that the entry has left the bus, not just that its handle reports closed.
TEST_F(EventBusTest, AComponentListenerEndsWithItsObjectAsAsked) {
    auto* go = Platform::GameObject::Create("Enemy");
    auto* probe = go->AddComponent<ProbeComponent>();
    const Listener l = Listener::Make(probe, &ProbeComponent::OnEvent);
    const Platform::Connection untilDisabled = bus.Register(EventTypes::LevelStart, l, Platform::EndOn::Disable);
    const Platform::Connection untilDestroyed = bus.Register(EventTypes::LevelSuccess, l);
    go->SetActive(false);
    EXPECT_FALSE(untilDisabled.IsConnected());
    EXPECT_EQ(bus.ListenerCount(EventTypes::LevelStart), 0u);
    EXPECT_TRUE(untilDestroyed.IsConnected());
    Platform::Destroy(go);
    engine.Step(1 / 60.f);
    EXPECT_FALSE(untilDestroyed.IsConnected());
}

// The single listener left on each level end is the bus's own, which ends the round. It is
// registered first, but listeners of the round still hear that event because the raise captured
// them before.
TEST_F(EventBusTest, InitializeStartsEmptyWithTheRemovalFirstOnLevelEnds) {
    Probe a(journal, "a");
    bus.Register(EventTypes::LevelStart, a.Me(), Platform::EndOn::Round);
    bus.Initialize();
    EXPECT_EQ(bus.ListenerCount(EventTypes::LevelStart), 0u);
    EXPECT_TRUE(bus.AutoUnregisterEvents().empty());
    EXPECT_EQ(bus.ListenerCount(EventTypes::LevelFinish), 1u);
    EXPECT_EQ(bus.ListenerCount(EventTypes::LevelRestart), 1u);
}

// ----- the façade, on the main manager's bus

class EventRunnerTest : public Testing::ManagerFixture {
protected:
    // The bus is checked before it is used. The number 1 is taken here for this owner, so the
    // tests below give their listeners other numbers to keep them distinct.
    void SetUp() override {
        ASSERT_NE(main->GetEventManager(), nullptr);
        Bus().Register(EventTypes::CurrencySpent, Listener::Lambda(this, 1, [this](const EventArgs* args) {
                           if (auto* c = dynamic_cast<const CurrencyArgs*>(args))
                               spent.push_back({c->currencyId, c->changeAmount});
                       }));
    }
    std::vector<std::pair<int, int>> spent;
};

// The boundary is inclusive: 100 covers 100 and 99 does not. A price of 0 on an empty balance
// succeeds and still raises one event, with amount 0. A refusal raises nothing.
TEST_F(EventRunnerTest, SpendCurrencyRaisesOnlyWhenTheBalanceCovers) {
    struct Case {
        int balance;
        int currencyId;
        int amount;
        bool ok;
    } cases[] = {
        {100, 0, 100, true},  {99, 0, 100, false}, {250, 0, 100, true}, {0, 0, 0, true},
        {100, 1, 1, false},   // no such currency
        {100, -1, 1, false},  // nor this
        {100, 0, -5, false},  // a negative price would pay the buyer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.balance << " " << c.currencyId << " " << c.amount);
        spent.clear();
        currencies.currencies[0].currencyAmount = c.balance;
        EXPECT_EQ(EventRunner::SpendCurrency(c.currencyId, c.amount, false), c.ok);
        using Spent = std::vector<std::pair<int, int>>;
        const Spent expected = c.ok ? Spent{{c.currencyId, c.amount}} : Spent{};
        EXPECT_EQ(spent, expected);
    }
}

TEST_F(EventRunnerTest, SpendCurrencyWithoutAWalletRefuses) {
    // Even a price of 0, which an empty balance would cover, is refused when there is no currency
    // manager.
    main->currencyManager = nullptr;
    EXPECT_FALSE(EventRunner::SpendCurrency(0, 0, false));
    EXPECT_TRUE(spent.empty());
}

// The level is read from the preferences at each call: 0 while none is stored, then 3 after it is
// set.
TEST_F(EventRunnerTest, LevelStartCarriesTheStoredLevel) {
    std::vector<int> seen;
    Bus().Register(EventTypes::LevelStart, Listener::Lambda(this, 2, [&](const EventArgs* args) {
                       auto* i = dynamic_cast<const IntArgs*>(args);
                       seen.push_back(i ? i->value : -1);
                   }));
    EventRunner::LevelStart();
    Platform::PlayerPrefs::SetInt("Level", 3);
    EventRunner::LevelStart();
    EXPECT_EQ(seen, (std::vector<int>{0, 3}));
}

TEST_F(EventRunnerTest, HoldAndStationaryCarryTheCallersRecord) {
    std::vector<std::string> seen;
    auto record = [&](const char* what) {
        // The returned closure outlives the call that made it, so the label is copied while the
        // list, a local of the test, is held by reference.
        return [&seen, what](const EventArgs* args) {
            auto* v = dynamic_cast<const Vector3Args*>(args);
            seen.push_back(std::string(what) + (v ? std::to_string(static_cast<int>(v->x)) : "?"));
        };
    };
    Bus().Register(EventTypes::OnHoldStart, Listener::Lambda(this, 3, record("start")));
    Bus().Register(EventTypes::OnHoldFinish, Listener::Lambda(this, 4, record("finish")));
    Bus().RegisterOnStationary(Listener::Lambda(this, 5, record("drag")));
    EventRunner::HoldStart(Vector3Args(1, 0, 0));
    EventRunner::Stationary(Vector3Args(2, 0, 0));
    EventRunner::HoldFinish(Vector3Args(3, 0, 0));
    EXPECT_EQ(seen, (std::vector<std::string>{"start1", "drag2", "finish3"}));
}

}  // namespace
