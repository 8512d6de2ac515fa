/*
 * Checks every way a connection can end: by hand, with its owner, scope, bound object, round, list
 * or engine. The first tests run over a table of makers, so the tick sources and the callback list
 * are held to the same rules. Each test builds an Engine before it makes objects or connections,
 * and steps frames so that destruction and updates take effect. The later tests use the callback
 * list directly: what runs, and in which order, when listeners add, end, nest or delete while it
 * is being invoked.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/CallbackList.h"
#include "platform/core/Connection.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Ticks.h"

using namespace Platform;

namespace {

// Counts its calls in a tally kept outside it, so a call reaching it after it is freed shows.
class Owner : public Component {
public:
    // Hit and Other use this without a null check, so it must be set before anything can call
    // them, and the int must outlive the component.
    int* tally = nullptr;
    void Hit() { ++*tally; }
    // Adds 100 where Hit adds 1, so a single sum shows which of the two ran and how often.
    void Other() { *tally += 100; }
};

Owner* MakeOwner(const char* name, int* tally) {
    auto* o = GameObject::Create(name)->AddComponent<Owner>();
    o->tally = tally;
    return o;
}

// The ways a connection is made to a scene object's method or to a function tied to it, each with
// what makes it fire.
struct Maker {
    const char* name;
    // Takes both the owner and the list so that all makers share one signature; the tick makers
    // ignore the list.
    std::function<Connection(Owner*, CallbackList<>&)> connect;
    // Has to run the source far enough that a live listener is called at least once, since the
    // tests ask for more than zero hits.
    std::function<void(Engine&, CallbackList<>&)> fire;
};

// Mixes method pointers with lambdas tied to an owner, so both forms of binding are covered.
// Stepping 0.5 seconds passes both the 0.1 second timer and the 0.05 second interval.
std::vector<Maker> Makers() {
    auto frames = [](Engine& e, CallbackList<>&) { e.StepFrames(5); };
    return {
        {"every update", [](Owner* o, CallbackList<>&) { return Ticks::EveryUpdate({o, &Owner::Hit}); }, frames},
        {"every fixed update", [](Owner* o, CallbackList<>&) { return Ticks::EveryFixedUpdate({o, &Owner::Hit}); }, frames},
        {"late update", [](Owner* o, CallbackList<>&) { return Ticks::EveryLateUpdate({o, [o] { o->Hit(); }}); }, frames},
        {"timer", [](Owner* o, CallbackList<>&) { return Ticks::Timer(0.1f, {o, &Owner::Hit}); },
         [](Engine& e, CallbackList<>&) { e.StepSeconds(0.5f); }},
        {"interval", [](Owner* o, CallbackList<>&) { return Ticks::Interval(0.05f, {o, [o] { o->Hit(); }}, 3); },
         [](Engine& e, CallbackList<>&) { e.StepSeconds(0.5f); }},
        {"callback list", [](Owner* o, CallbackList<>& l) { return l.AddListener({o, &Owner::Hit}); },
         [](Engine&, CallbackList<>& l) { l.Invoke(); }},
        {"callback list, once", [](Owner* o, CallbackList<>& l) { return l.AddListenerOnce(o, &Owner::Hit); },
         [](Engine&, CallbackList<>& l) { l.Invoke(); }},
    };
}

TEST(Connection, ADestroyedOwnerIsNeverCalledAndItsConnectionEnds) {
    for (const Maker& m : Makers()) {
        SCOPED_TRACE(m.name);
        Engine engine;
        // Declared after the engine and so destroyed before it, while the engine's connections
        // still exist.
        CallbackList<> list;
        int goneHits = 0, keptHits = 0;
        Owner* gone = MakeOwner("Gone", &goneHits);
        Owner* kept = MakeOwner("Kept", &keptHits);
        const Connection toGone = m.connect(gone, list);
        const Connection toKept = m.connect(kept, list);
        EXPECT_TRUE(toGone.IsConnected());
        // Only the component goes; its object stays and binds nothing.
        Destroy(gone);
        engine.StepFrames(1);
        // The frame just stepped may already have called update listeners; from here the tallies
        // hold only what fire causes.
        goneHits = keptHits = 0;
        m.fire(engine, list);
        EXPECT_EQ(goneHits, 0);
        EXPECT_GT(keptHits, 0);
        // Asked after fire, because a source may notice that the owner is gone only when it next
        // runs.
        EXPECT_FALSE(toGone.IsConnected());
        (void)toKept;
    }
}

TEST(Connection, EndingByHandIsIdempotentAndNeverTakesALaterConnection) {
    for (const Maker& m : Makers()) {
        SCOPED_TRACE(m.name);
        Engine engine;
        CallbackList<> list;
        int firstHits = 0, laterHits = 0;
        Owner* a = MakeOwner("A", &firstHits);
        Owner* b = MakeOwner("B", &laterHits);
        Connection first = m.connect(a, list);
        // A handle is a plain value: both copies name one connection, so ending it through the
        // first must show in this one.
        const Connection copy = first;
        first.Disconnect();
        first.Disconnect();
        EXPECT_FALSE(copy.IsConnected());
        // A later connection may take the same slot: the old handle must not reach it.
        const Connection later = m.connect(b, list);
        // A fresh copy that can be disconnected, as the one above is const.
        Connection stale = copy;
        stale.Disconnect();
        EXPECT_TRUE(later.IsConnected());
        m.fire(engine, list);
        EXPECT_EQ(firstHits, 0);
        EXPECT_GT(laterHits, 0);
    }
}

TEST(Connection, EveryWayOfEndingFreesItsEntry) {
    for (const Maker& m : Makers()) {
        SCOPED_TRACE(m.name);
        Engine engine;
        int hits = 0;
        // The baseline is measured, so the test does not depend on a new engine having no entries
        // of its own.
        const size_t before = engine.Connections().OpenCount();
        {
            // Lives in the inner block so that its own end is among the things done before the
            // final count.
            CallbackList<> list;
            Owner* gone = MakeOwner("Gone", &hits);
            Owner* kept = MakeOwner("Kept", &hits);
            // Dropping the returned handle ends nothing; only a ScopedConnection ends what it
            // holds.
            m.connect(gone, list);
            Connection byHand = m.connect(kept, list);
            m.connect(kept, list).AddTo(kept->GetGameObject(), EndOn::Disable);
            ScopedConnection scoped = m.connect(kept, list);
            // Not an exact number, since the makers differ: the one that connects once gives the
            // three calls for kept a single connection, so it opens two entries where others open
            // four.
            EXPECT_GT(engine.Connections().OpenCount(), before);
            byHand.Disconnect();
            // Ends the connection bound with EndOn::Disable above.
            kept->GetGameObject()->SetActive(false);
            Destroy(gone);
            engine.StepFrames(1);
            m.fire(engine, list);  // the source notices the owner is gone
            m.connect(kept, list);  // ends with its owner below, or with the list
            Destroy(kept->GetGameObject());
            engine.StepFrames(1);
            m.fire(engine, list);
        }
        // Exact equality: one entry left behind by any of the endings would show here.
        EXPECT_EQ(engine.Connections().OpenCount(), before);
    }
}

TEST(Connection, AHandleFromAnEarlierEngineNamesNothingInALaterOne) {
    Connection old;
    {
        Engine first;
        old = Ticks::EveryUpdate([] {});
    }
    Engine second;
    int hits = 0;
    // The first connection of the new engine, which the old handle must neither report as its own
    // nor end.
    const Connection fresh = Ticks::EveryUpdate([&] { ++hits; });
    EXPECT_FALSE(old.IsConnected());
    old.Disconnect();
    second.StepFrames(1);
    EXPECT_TRUE(fresh.IsConnected());
    EXPECT_EQ(hits, 1);
}

TEST(Connection, AScopedConnectionEndsWithItsScope) {
    Engine engine;
    int a = 0, b = 0;
    Connection outer;
    {
        ScopedConnection scoped = Ticks::EveryUpdate([&] { ++a; });
        // Get lends a plain handle and leaves the holder in charge, so the end can be seen from
        // outside the block.
        outer = scoped.Get();
        engine.StepFrames(1);
    }
    EXPECT_FALSE(outer.IsConnected());

    ScopedConnection holder;
    {
        ScopedConnection inner = Ticks::EveryUpdate([&] { ++a; });
        holder = std::move(inner);  // the moved-from holder ends nothing when it goes
    }
    EXPECT_TRUE(holder.IsConnected());
    const Connection replaced = holder.Get();
    holder = Ticks::EveryUpdate([&] { ++b; });  // taking another ends the one held
    EXPECT_FALSE(replaced.IsConnected());
    holder = holder.Get();  // given the same one again, it keeps it
    EXPECT_TRUE(holder.IsConnected());

    // Release hands the connection back and empties the holder, so moving that holder into a scope
    // that closes ends nothing.
    const Connection released = holder.Release();
    { ScopedConnection gone = std::move(holder); }
    EXPECT_TRUE(released.IsConnected()) << "released: the holder no longer ends it";
    a = b = 0;
    engine.StepFrames(2);
    EXPECT_EQ(a, 0);
    // Two frames give two hits from the one connection left; both that raised a have ended.
    EXPECT_EQ(b, 2);
}

// Destroying the object ends all three kinds of binding. Deactivating it ends only Disable, and
// ending the round ends only Round.
TEST(Connection, EndOnTiesItToTheObjectOrTheRound) {
    enum class What { Deactivate, Destroy, EndRound };
    struct Case {
        EndOn end;
        What what;
        bool ended;
    } cases[] = {
        {EndOn::Disable, What::Deactivate, true}, {EndOn::Disable, What::Destroy, true},
        {EndOn::Disable, What::EndRound, false},  {EndOn::Destroy, What::Deactivate, false},
        {EndOn::Destroy, What::Destroy, true},    {EndOn::Destroy, What::EndRound, false},
        {EndOn::Round, What::Deactivate, false},  {EndOn::Round, What::Destroy, true},
        {EndOn::Round, What::EndRound, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "end " << static_cast<int>(c.end) << ", what " << static_cast<int>(c.what));
        Engine engine;
        GameObject* go = GameObject::Create("Bound");
        CallbackList<> list;
        const Connection tick = Ticks::EveryUpdate([] {}).AddTo(go, c.end);
        const Connection listener = list.AddListener([] {}).AddTo(go, c.end);
        switch (c.what) {
            case What::Deactivate: go->SetActive(false); break;
            case What::Destroy: Destroy(go); break;
            case What::EndRound: engine.Connections().EndRound(); break;
        }
        engine.StepFrames(1);
        EXPECT_EQ(!tick.IsConnected(), c.ended);
        EXPECT_EQ(!listener.IsConnected(), c.ended);
        // An ended listener must also leave the count: Disable with Destroy gives 0, Destroy with
        // Deactivate leaves 1.
        EXPECT_EQ(list.ListenerCount(), c.ended ? 0u : 1u);
    }
}

TEST(Connection, AnInactiveObjectEndsADisableBindingAtOnceAndEachRoundEndsOnlyItsOwn) {
    Engine engine;
    GameObject* off = GameObject::Create("Off");
    off->SetActive(false);
    EXPECT_FALSE(Ticks::EveryUpdate([] {}).AddTo(off, EndOn::Disable).IsConnected());

    // Round accepts a null object: the connection is then tied to the round alone.
    const Connection first = Ticks::EveryUpdate([] {}).AddTo(nullptr, EndOn::Round);
    engine.Connections().EndRound();
    const Connection second = Ticks::EveryUpdate([] {}).AddTo(nullptr, EndOn::Round);
    EXPECT_FALSE(first.IsConnected());
    EXPECT_TRUE(second.IsConnected());
    engine.Connections().EndRound();
    EXPECT_FALSE(second.IsConnected());
}

// ----- the callback list

class Journal : public Component {
public:
    // Static because the authored call reaches the method by name and passes it nothing. It must
    // point to a live vector before any invoke.
    static inline std::vector<std::string>* lines = nullptr;
    void Authored() { lines->push_back("authored"); }
    static void Reflect(TypeBuilder<Journal>& t) { t.Method("Authored", &Journal::Authored); }
};

TEST(CallbackListTest, AuthoredCallsRunFirstAndChangesDuringAnInvokeCountFromTheNext) {
    RegisterComponent<Journal>("Test.Journal");
    Engine engine;
    std::vector<std::string> seen;
    Journal::lines = &seen;
    auto* journal = GameObject::Create("Journal")->AddComponent<Journal>();
    CallbackList<int> list;
    list.persistent.push_back(PersistentCall{journal, "Authored", {}, false});

    // Declared ahead of the listeners, which capture them by reference; both are assigned before
    // the first invoke.
    Connection first, third;
    const std::string tag = "first";  // copied into the listener: read after it ended itself
    first = list.AddListener([&, tag](int v) {
        first.Disconnect();
        third.Disconnect();  // still runs in this invoke: it was connected when the invoke began
        seen.push_back(tag + std::to_string(v));
    });
    list.AddListener([&](int v) {
        seen.push_back("second" + std::to_string(v));
        list.AddListener([&](int w) { seen.push_back("added" + std::to_string(w)); });
    });
    third = list.AddListener([&](int v) { seen.push_back("third" + std::to_string(v)); });

    list.Invoke(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"authored", "first1", "second1", "third1"}));
    EXPECT_FALSE(first.IsConnected());
    seen.clear();
    list.Invoke(2);
    // The listener added during the first invoke runs now. The second listener adds another in
    // this invoke too, but that one waits for the next, so added2 appears once.
    EXPECT_EQ(seen, (std::vector<std::string>{"authored", "second2", "added2"}));
    // The vector is a local of this test, so the static pointer must not outlast it.
    Journal::lines = nullptr;
}

TEST(CallbackListTest, NestedInvokesSeeTheListAsItWasWhenEachBegan) {
    Engine engine;
    CallbackList<int> list;
    std::vector<std::string> seen;
    Connection late;
    list.AddListener([&](int depth) {
        seen.push_back("a" + std::to_string(depth));
        // Only the outer call nests; without this test each invoke would start another without
        // end.
        if (depth == 0) {
            late = list.AddListener([&](int d) { seen.push_back("late" + std::to_string(d)); });
            list.Invoke(1);  // begins after the add: sees it
        }
    });
    list.AddListener([&](int depth) { seen.push_back("b" + std::to_string(depth)); });
    list.Invoke(0);
    // The inner invoke runs to its end, late1 included, before the outer one goes on to b0. There
    // is no late0, as the outer invoke began before the add.
    EXPECT_EQ(seen, (std::vector<std::string>{"a0", "a1", "b1", "late1", "b0"}));
}

TEST(CallbackListTest, ConnectingOnceIsPerOwnerAndMethod) {
    Engine engine;
    int hitsA = 0, hitsB = 0;
    Owner* a = MakeOwner("A", &hitsA);
    Owner* b = MakeOwner("B", &hitsB);
    CallbackList<> list;
    const Connection c1 = list.AddListenerOnce(a, &Owner::Hit);
    EXPECT_EQ(list.AddListenerOnce(a, &Owner::Hit), c1);
    list.AddListenerOnce(a, &Owner::Other);
    list.AddListenerOnce(b, &Owner::Hit);
    EXPECT_EQ(list.ListenerCount(), 3u);
    list.Invoke();
    // One Hit and one Other: 1 + 100. Had the repeated ask added a second Hit, this would be 102.
    EXPECT_EQ(hitsA, 101);
    EXPECT_EQ(hitsB, 1);

    // Once ended, the next ask connects afresh.
    Connection ended = c1;
    ended.Disconnect();
    const Connection c2 = list.AddListenerOnce(a, &Owner::Hit);
    // The new connection must not compare equal to the ended one, or the old handle would seem
    // alive again.
    EXPECT_NE(c2, c1);
    EXPECT_TRUE(c2.IsConnected());
    EXPECT_EQ(list.ListenerCount(), 3u);
    // A plain add is never merged.
    list.AddListener({a, &Owner::Hit});
    EXPECT_EQ(list.ListenerCount(), 4u);
}

TEST(CallbackListTest, AListGoneDuringItsOwnInvokeRunsNothingMore) {
    Engine engine;
    struct Holder {
        CallbackList<> list;
    };
    // On the heap, because the first listener deletes it while its list is still being invoked.
    auto* holder = new Holder;
    std::vector<std::string> seen;
    const std::string tag = "unloader";
    // The tag is captured by value, so reading it after the delete works only if the running
    // listener is kept alive until it returns.
    const Connection c = holder->list.AddListener([&, tag] {
        delete holder;  // as a listener that unloads the scene holding the list would
        seen.push_back(tag);  // its own captures are still there
    });
    holder->list.AddListener([&] { seen.push_back("after"); });
    holder->list.Invoke();
    EXPECT_EQ(seen, (std::vector<std::string>{"unloader"}));
    EXPECT_FALSE(c.IsConnected());
}

TEST(CallbackListTest, ACopyTakesTheAuthoredCallsButNotTheCodeListenersWhichEndWithTheirList) {
    Engine engine;
    int hits = 0;
    CallbackList<> original;
    original.persistent.push_back(PersistentCall{});
    const Connection c = original.AddListener([&] { ++hits; });
    // Copying takes the persistent calls only; a code listener belongs to the handle its maker
    // holds, which still names the original list.
    CallbackList<> copy = original;
    EXPECT_EQ(copy.persistent.size(), 1u);
    EXPECT_EQ(copy.ListenerCount(), 0u);
    copy.Invoke();
    EXPECT_EQ(hits, 0);
    { CallbackList<> gone = original; }
    EXPECT_TRUE(c.IsConnected()) << "a copy going ends nothing of the original";
    original.Invoke();
    EXPECT_EQ(hits, 1);

    // Declared outside the block below, where the list is a temporary that dies at the end of its
    // statement, so the handle can be asked afterwards.
    Connection ofGone;
    { ofGone = CallbackList<>().AddListener([&] { ++hits; }); }
    EXPECT_FALSE(ofGone.IsConnected()) << "a list going ends its listeners";
}

}  // namespace
