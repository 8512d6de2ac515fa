/*
 * Exercises the object pools from authored data to level end: reading and bounding the counts,
 * filling the queues, handing copies out, growing a dry pool and taking copies back. The fixture
 * adds a pooling manager to an already started manager scene and points it at its own asset, so
 * each test calls Initialize itself after any change to that data. A copy is either in its id's
 * queue or handed out, and most tests follow it by counting how often it stands in the queue.
 * Copies come back by being disabled, by an explicit return or through the level events.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "core/events/EventRunner.h"
#include "core/pool/PoolElement.h"
#include "core/pool/PoolObject.h"
#include "core/pool/PoolingManager.h"
#include "core/support/ManagerWorld.h"
#include "platform/core/Instantiate.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/support/FakeLoadContext.h"

using namespace Zo::Managers;
using namespace Zo::Managers::Pool;
using Platform::GameObject;
using Platform::Transform;
using Platform::Vector3;

namespace {

class PoolTest : public Testing::ManagerFixture {
protected:
    // The manager keeps a pointer to the fixture's asset, so entries added after that assignment
    // still count. Nothing is copied from them until a test calls Initialize.
    PoolTest() {
        root = GameObject::Create("PoolRoot");
        pools = main->GetGameObject()->AddComponent<PoolingManager>();
        pools->poolParent = root->GetTransform();
        pools->poolingData = &data;
        main->poolingManager = pools;
        // These entries take indices 0 to 6, so the one pushed at the end lands at index 7 and has
        // to be found by its name.
        data.poolObjects.resize(7);  // entry i serves PoolID i
        // Three copies up front that return when disabled. The splash entry below has one copy and
        // does not return on disable, so the two cover both ways of coming back.
        data.poolObjects[static_cast<int>(PoolID::Explosion)] = {Template("Boom"), "Explosion", 3, true};
        data.poolObjects[static_cast<int>(PoolID::WaterSplash)] = {Template("Splash"), "WaterSplash", 1, false};
        // Authored under another id's position: found by name when its pool runs dry.
        data.poolObjects.push_back({Template("Row"), "LBPlayerSlot", 0, true});
    }

    // Builds a template outside the live world: the detached object is moved into the engine's
    // templates scene, which owns it from then on, and the reference keeps the raw pointer. The
    // PoolElement goes on the template so that the copies carry one.
    Platform::TemplateRef Template(const char* name) {
        auto tpl = Platform::Hierarchy::NewDetached(name);
        tpl->AddComponent<PoolElement>();
        GameObject* dormant = Platform::Hierarchy::AddRoot(engine.Scenes().Templates(), std::move(tpl));
        return Platform::TemplateRef(dormant, name);
    }
    // Gives 0 both for an id without a queue and for an empty queue. Tests that must tell the two
    // apart call FindQueue directly.
    size_t Queued(PoolID id) const {
        const PoolQueue* q = pools->FindQueue(id);
        return q ? q->Count() : 0;
    }
    // Counts appearances instead of asking whether the object is there, so a copy queued twice
    // shows up as 2. Such a copy could later be handed to two users at once.
    size_t Occurrences(PoolID id, const GameObject* go) const {
        const PoolQueue* q = pools->FindQueue(id);
        size_t n = 0;
        for (size_t i = 0; q && i < q->Count(); ++i) n += q->At(i) == go ? 1 : 0;
        return n;
    }
    // The fixed position lets the growth test check that a fetched copy is placed where the caller
    // asked.
    GameObject* Fetch(PoolID id, bool active = true) { return pools->GetObjectById(id, Vector3{1, 2, 3}, active); }

    GameObject* root = nullptr;
    PoolingManager* pools = nullptr;
    PoolingAsset data;
};

// Each copy is a whole object made at start-up: an authored count beyond the bound is refused
// (the entry makes no copies up front, and its pool still grows on demand).
TEST_F(PoolTest, AuthoredObjectCountsAreBounded) {
    struct Case {
        const char* count;
        const char* error;  // empty: read without one
        int read;
    };
    // Both ends of the range are allowed, so 1000 is read and 1001 is refused. 4294967298 is 2^32
    // + 2 and would wrap to 2 if it were narrowed to 32 bits before the check. 2.5 fails for not
    // being whole, so its message names no range.
    const Case cases[] = {
        {"3", "", 3},
        {"1000", "", 1000},
        {"1001", "expected an int from 0 to 1000, found an int (1001)", 0},
        {"2147483647", "expected an int from 0 to 1000, found an int (2147483647)", 0},
        {"4294967298", "expected an int from 0 to 1000, found an int (4294967298)", 0},
        {"-1", "expected an int from 0 to 1000, found an int (-1)", 0},
        {"1e30", "expected an int from 0 to 1000, found a number (1e+30)", 0},
        {"2.5", "expected an int, found a number (2.5)", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        PoolingAsset authored;
        FakeLoadContext ctx;
        ctx.Load(authored, (std::string(R"({"poolObjects": [{"poolName": "Currency", "objectCount": )") + c.count + "}]}")
                               .c_str());
        if (*c.error) {
            ASSERT_EQ(ctx.errors.size(), 1u);
            EXPECT_EQ(ctx.errors[0], c.error);
        } else {
            EXPECT_TRUE(ctx.errors.empty());
        }
        // A refused count does not drop the entry: it stays in the list with a count of 0.
        ASSERT_EQ(authored.poolObjects.size(), 1u);
        EXPECT_EQ(authored.poolObjects[0].objectCount, c.read);
    }

    PoolingAsset refused;
    FakeLoadContext ctx;
    ctx.Load(refused, R"({"poolObjects": [{"poolName": "Currency", "objectCount": 2147483647}]})");
    // The JSON gives a name and a count but no template, and the fetch below needs one to copy
    // from.
    refused.poolObjects[0].objectTemplate = Template("Coin");
    pools->poolingData = &refused;
    pools->Initialize();
    EXPECT_EQ(Queued(PoolID::Currency), 0u);
    // The queue started empty, so this object can only come from growing the pool.
    EXPECT_NE(Fetch(PoolID::Currency), nullptr);
}

TEST_F(PoolTest, StartUpMakesDisabledCopiesAndADryPoolGrows) {
    pools->Initialize();
    ASSERT_EQ(root->GetTransform()->ChildCount(), 4u);  // 3 explosions, 1 splash
    EXPECT_EQ(Queued(PoolID::Explosion), 3u);
    for (size_t i = 0; i < 3; ++i) {
        GameObject* copy = pools->FindQueue(PoolID::Explosion)->At(i);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetTransform()->GetParent(), root->GetTransform());
        EXPECT_FALSE(copy->IsActiveSelf());
        EXPECT_EQ(copy->GetComponent<PoolElement>()->GetPoolId(), PoolID::Explosion);
        EXPECT_TRUE(copy->GetComponent<PoolElement>()->goBackOnDisable);
    }

    std::set<GameObject*> handed;
    for (int i = 0; i < 3; ++i) handed.insert(Fetch(PoolID::Explosion));
    // A set drops repeats, so a size of 3 proves that three different copies were handed out.
    EXPECT_EQ(handed.size(), 3u);
    EXPECT_EQ(Queued(PoolID::Explosion), 0u);

    GameObject* fourth = Fetch(PoolID::Explosion);
    ASSERT_NE(fourth, nullptr);
    // The queue was empty, so the fourth has to be a new object and not one that is still in use.
    EXPECT_FALSE(handed.count(fourth));
    EXPECT_EQ(fourth->GetTransform()->GetParent(), root->GetTransform());
    EXPECT_TRUE(fourth->IsActiveSelf());
    EXPECT_EQ(fourth->GetTransform()->GetPosition(), (Vector3{1, 2, 3}));
    EXPECT_EQ(fourth->GetComponent<PoolElement>()->GetPoolId(), PoolID::Explosion);
    EXPECT_EQ(Queued(PoolID::Explosion), 0u);  // joins the queue only when it returns
}

// This pool's copies return when disabled, so handing one out inactive must not count as a return.
// One fetch from three leaves 2 queued, with the fetched copy not among them.
TEST_F(PoolTest, InactiveFetchLeavesTheQueueWithoutQueuingAgain) {
    pools->Initialize();
    GameObject* a = Fetch(PoolID::Explosion, false);
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->IsActiveSelf());
    EXPECT_EQ(Queued(PoolID::Explosion), 2u);
    EXPECT_EQ(Occurrences(PoolID::Explosion, a), 0u);

    // A copy made for a dry pool and handed out disabled is not queued either.
    Fetch(PoolID::Explosion);
    Fetch(PoolID::Explosion);
    // The pool began with three copies: a took one and the two fetches above took the rest, so
    // this call has to make a new one.
    GameObject* fresh = Fetch(PoolID::Explosion, false);
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->IsActiveSelf());
    EXPECT_EQ(Queued(PoolID::Explosion), 0u);
}

TEST_F(PoolTest, DisablingAReturnOnDisableCopyQueuesItOnceAtTheBack) {
    pools->Initialize();
    GameObject* a = Fetch(PoolID::Explosion);
    GameObject* b = Fetch(PoolID::Explosion);
    // With a and b out, the third copy is alone at the front. Disabling a then gives the order c,
    // a, which the next two fetches confirm: copies leave from the front and return to the back.
    const GameObject* c = pools->FindQueue(PoolID::Explosion)->At(0);
    a->SetActive(false);
    EXPECT_EQ(Occurrences(PoolID::Explosion, a), 1u);
    EXPECT_EQ(Queued(PoolID::Explosion), 2u);
    EXPECT_EQ(Fetch(PoolID::Explosion), c);
    EXPECT_EQ(Fetch(PoolID::Explosion), a);
    EXPECT_NE(b, a);

    // Deactivator is the authored way to the same return.
    b->GetComponent<PoolElement>()->Deactivator();
    EXPECT_EQ(Occurrences(PoolID::Explosion, b), 1u);
}

// The explosion could be queued twice, once by the explicit return and once because that return
// disables it. The splash has just the explicit path. Both have to end up in their queue exactly
// once.
TEST_F(PoolTest, GoBackToPoolByIdQueuesOnce) {
    pools->Initialize();
    GameObject* boom = Fetch(PoolID::Explosion);       // returns on disable
    GameObject* splash = Fetch(PoolID::WaterSplash);   // does not
    pools->GoBackToPool(PoolID::Explosion, boom);
    pools->GoBackToPool(PoolID::WaterSplash, splash);
    EXPECT_FALSE(boom->IsActiveSelf());
    EXPECT_FALSE(splash->IsActiveSelf());
    EXPECT_EQ(Occurrences(PoolID::Explosion, boom), 1u);
    EXPECT_EQ(Occurrences(PoolID::WaterSplash, splash), 1u);
}

// This overload gets no id, yet the row lands in its own WaterSplash queue. It also restores the
// parent, but leaves the active state alone, unlike the return by id.
TEST_F(PoolTest, GoBackToPoolByObjectMovesItHomeWithoutDisabling) {
    pools->Initialize();
    auto* menu = GameObject::Create("Menu");
    GameObject* row = Fetch(PoolID::WaterSplash);
    row->GetTransform()->SetParent(menu->GetTransform());
    pools->GoBackToPool(row);
    EXPECT_EQ(row->GetTransform()->GetParent(), root->GetTransform());
    EXPECT_TRUE(row->IsActiveSelf());
    EXPECT_EQ(Occurrences(PoolID::WaterSplash, row), 1u);
}

TEST_F(PoolTest, QuittingQueuesNothing) {
    pools->Initialize();
    GameObject* a = Fetch(PoolID::Explosion);
    engine.Quit();
    a->SetActive(false);
    // One of three copies was fetched, so the count stays at 2: a disable after the engine has
    // quit is not taken as a return.
    EXPECT_EQ(Queued(PoolID::Explosion), 2u);
    EXPECT_EQ(Occurrences(PoolID::Explosion, a), 0u);
}

TEST_F(PoolTest, LevelEndBringsMovedCopiesHomeAndDisablesWhatIsInUse) {
    pools->Initialize();
    auto* list = GameObject::Create("LeaderboardList");
    GameObject* row = Fetch(PoolID::Explosion);
    GameObject* stay = Fetch(PoolID::Explosion);
    GameObject* splash = Fetch(PoolID::WaterSplash);
    row->GetTransform()->SetParent(list->GetTransform());
    splash->GetTransform()->SetParent(list->GetTransform());
    // Two copies were moved under the list, while stay kept its parent, so it is not tracked here.
    ASSERT_EQ(pools->parentsChangedPoolObjects.size(), 2u);

    // The event alone triggers the clean-up, with no direct call to the pools. It has to reach the
    // moved copies as well as the one still under the root.
    Zo::Managers::Events::EventRunner::LevelFinish();
    for (GameObject* go : {row, stay, splash}) {
        EXPECT_EQ(go->GetTransform()->GetParent(), root->GetTransform()) << go->GetName();
        EXPECT_FALSE(go->IsActiveSelf()) << go->GetName();
    }
    EXPECT_TRUE(pools->parentsChangedPoolObjects.empty());
    EXPECT_EQ(Occurrences(PoolID::Explosion, row), 1u);
    EXPECT_EQ(Occurrences(PoolID::Explosion, stay), 1u);
    // Without return-on-disable it stays idle under the root, out of the queue.
    EXPECT_EQ(Occurrences(PoolID::WaterSplash, splash), 0u);

    // The level listeners' removal ran first; the pools still hear every later level end.
    GameObject* again = Fetch(PoolID::Explosion);
    Zo::Managers::Events::EventRunner::LevelRestart();
    EXPECT_FALSE(again->IsActiveSelf());
}

TEST_F(PoolTest, UnknownIdYieldsNothingAndOnlyAddsAnEmptyQueue) {
    pools->Initialize();
    ASSERT_EQ(pools->FindQueue(PoolID::LBOtherSlot), nullptr);
    const size_t children = root->GetTransform()->ChildCount();
    // The fixture gives no entry this id's name, so there is nothing to copy. The lookup still
    // leaves an empty queue behind, which is why FindQueue is null before the call and set after
    // it.
    EXPECT_EQ(Fetch(PoolID::LBOtherSlot), nullptr);
    ASSERT_NE(pools->FindQueue(PoolID::LBOtherSlot), nullptr);
    EXPECT_EQ(Queued(PoolID::LBOtherSlot), 0u);
    EXPECT_EQ(Queued(PoolID::Explosion), 3u);
    EXPECT_EQ(root->GetTransform()->ChildCount(), children);

    // A dry id is served by the entry bearing its name, wherever it stands.
    GameObject* slot = Fetch(PoolID::LBPlayerSlot);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->GetComponent<PoolElement>()->GetPoolId(), PoolID::LBPlayerSlot);
}

TEST_F(PoolTest, ParticleFetchScalesPlacesAndPlays) {
    pools->Initialize();
    std::vector<GameObject*> played;
    // The player is static and this one captures a local vector by reference, so it is replaced by
    // an empty function before the vector goes out of scope.
    PoolingManager::SetEffectPlayer([&](GameObject* go) { played.push_back(go); });
    auto* car = GameObject::Create("Car");
    auto* anchor = GameObject::Create("Anchor");
    anchor->GetTransform()->SetParent(car->GetTransform());
    anchor->GetTransform()->SetLocalPosition({0, 1, 0});

    // The copy becomes a sibling of the anchor: it ends up under the car with the anchor's local
    // position (0, 1, 0), not at the (5, 0, 0) passed in.
    GameObject* fx = pools->GetParticleById(PoolID::Explosion, Vector3{5, 0, 0}, Vector3{2, 2, 2},
                                            anchor->GetTransform());
    PoolingManager::SetEffectPlayer({});
    ASSERT_NE(fx, nullptr);
    EXPECT_TRUE(fx->IsActiveSelf());
    EXPECT_EQ(fx->GetTransform()->GetLocalScale(), (Vector3{2, 2, 2}));
    EXPECT_EQ(fx->GetTransform()->GetParent(), car->GetTransform());
    EXPECT_EQ(fx->GetTransform()->GetLocalPosition(), (Vector3{0, 1, 0}));
    EXPECT_EQ(played, (std::vector<GameObject*>{fx}));
}

TEST_F(PoolTest, DestroyedElementLogLine) {
    pools->Initialize();
    GameObject* a = Fetch(PoolID::Explosion);
    Platform::LogCapture log;
    // The callback is called directly while the element is still alive, so its description can be
    // compared. The capture starts after the fetch, so lines logged earlier do not count towards
    // the single one expected.
    pools->OnPoolElementDestroyed(a->GetComponent<PoolElement>());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0], "element Destroyed : " + a->GetComponent<PoolElement>()->Description());
}

}  // namespace
