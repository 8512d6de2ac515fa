#include "platform/support/PhysicsFixture.h"

#include "platform/core/Connection.h"

namespace {
using namespace PhysicsTesting;

class ContactTest : public PhysicsTest {
protected:
    // A static trigger box at the origin.
    GameObject* Zone(const std::string& name, Vector3 position = Vector3::zero(), Vector3 size = Vector3(2, 2, 2)) {
        GameObject* go = Box(name, position, size);
        go->GetComponent<BoxCollider>()->isTrigger = true;
        return go;
    }
    // A weightless ball that drifts along +x.
    Rigidbody* Drifter(GameObject* go, float speed) {
        Rigidbody* rb = Body(go, 1, false);
        rb->SetVelocity(Vector3(speed, 0, 0));
        return rb;
    }
};

TEST_F(ContactTest, TriggerEntersOnceWhileInsideAndExitsWhenLeaving) {
    GameObject* zone = Zone("Zone");
    auto* zoneLog = zone->AddComponent<ContactLog>();
    GameObject* ball = Ball("Ball", Vector3(-3, 0, 0));
    Drifter(ball, 5);  // 0.1 per step: inside for x in (-1.5, 1.5)
    int streamEnters = 0, streamExits = 0;
    Physics::OnTriggerEnter(ball, [&](Collider* other) {
        EXPECT_EQ(other->GetGameObject(), zone);
        ++streamEnters;
    });
    Physics::OnTriggerExit(ball, [&](Collider*) { ++streamExits; });

    int enteredAtStep = -1;
    for (int i = 1; i <= 60; ++i) {
        Steps(1);
        if (enteredAtStep < 0 && zoneLog->Count("TriggerEnter") == 1) enteredAtStep = i;
        if (i == 40) {
            EXPECT_EQ(zoneLog->Count("TriggerEnter"), 1);
            EXPECT_EQ(zoneLog->Count("TriggerExit"), 0);
        }
    }
    EXPECT_EQ(zoneLog->lines, (std::vector<std::string>{"TriggerEnter:Ball", "TriggerExit:Ball"}));
    EXPECT_EQ(streamEnters, 1);
    EXPECT_EQ(streamExits, 1);
    // The ball's edge (x + 0.5) reaches the zone's face (-1) after 15 steps of 0.1.
    EXPECT_NEAR(enteredAtStep, 16, 1);
}

TEST_F(ContactTest, SwitchingAColliderOffAndOnReportsAFreshEntry) {
    GameObject* zone = Zone("Zone");
    auto* zoneLog = zone->AddComponent<ContactLog>();
    GameObject* car = Ball("Car", Vector3(0, 0, 0));
    Body(car, 1, false);
    auto* carLog = car->AddComponent<ContactLog>();
    auto* collider = car->GetComponent<SphereCollider>();
    Steps(1);
    ASSERT_EQ(carLog->Count("TriggerEnter"), 1);

    // Off and on within one frame (the parking watch does this), then with steps in between, then
    // through the object.
    collider->SetEnabled(false);
    collider->SetEnabled(true);
    Steps(1);
    EXPECT_EQ(carLog->Count("TriggerEnter"), 2);

    collider->SetEnabled(false);
    Steps(2);
    collider->SetEnabled(true);
    Steps(1);
    EXPECT_EQ(carLog->Count("TriggerEnter"), 3);

    car->SetActive(false);
    Steps(1);
    car->SetActive(true);
    Steps(3);
    EXPECT_EQ(carLog->Count("TriggerEnter"), 4);
    EXPECT_EQ(zoneLog->Count("TriggerEnter"), 4);
    // Switching off forgets the pair without an exit.
    EXPECT_EQ(carLog->Count("TriggerExit"), 0);
    EXPECT_EQ(zoneLog->Count("TriggerExit"), 0);
}

TEST_F(ContactTest, IgnoredPairsNeitherCollideNorTrigger) {
    GameObject* ground = Ground();
    GameObject* box = Box("Box", Vector3(0, 2, 0));
    Body(box);
    GameObject* zone = Zone("Zone", Vector3(0, -3, 0));
    auto* log = box->AddComponent<ContactLog>();
    auto* boxCollider = box->GetComponent<Collider>();
    Physics::IgnoreCollision(boxCollider, ground->GetComponent<Collider>());
    Physics::IgnoreCollision(boxCollider, zone->GetComponent<Collider>());
    EXPECT_TRUE(Physics::GetIgnoreCollision(ground->GetComponent<Collider>(), boxCollider));
    Steps(80);
    EXPECT_LT(box->GetTransform()->GetPosition().y, -5);  // fell through the ground and the zone
    EXPECT_TRUE(log->lines.empty());

    // Another box without the ignore rests on the ground.
    GameObject* other = Box("Other", Vector3(3, 2, 0));
    Body(other);
    Steps(100);
    EXPECT_NEAR(other->GetTransform()->GetPosition().y, 0.5f, 0.02f);
}

TEST_F(ContactTest, LayerTableDecidesWhichLayersCollide) {
    const int groundLayer = 8, ghostLayer = 9, solidLayer = 10;
    world->SetLayerCollision(groundLayer, ghostLayer, false);
    EXPECT_TRUE(world->GetIgnoreLayerCollision(ghostLayer, groundLayer));
    EXPECT_FALSE(world->GetIgnoreLayerCollision(solidLayer, groundLayer));
    GameObject* ground = Ground();
    ground->SetLayer(groundLayer);
    GameObject* ghost = Box("Ghost", Vector3(0, 2, 0));
    ghost->SetLayer(ghostLayer);
    Body(ghost);
    GameObject* solid = Box("Solid", Vector3(3, 2, 0));
    solid->SetLayer(solidLayer);
    Body(solid);
    GameObject* zone = Zone("Zone", Vector3(0, -4, 0));
    zone->SetLayer(groundLayer);
    auto* ghostLog = ghost->AddComponent<ContactLog>();
    Steps(100);
    EXPECT_LT(ghost->GetTransform()->GetPosition().y, -5);
    EXPECT_TRUE(ghostLog->lines.empty());  // triggers obey the table too
    EXPECT_NEAR(solid->GetTransform()->GetPosition().y, 0.5f, 0.02f);

    // A layer change takes effect at the next step: the resting box drops through.
    solid->SetLayer(ghostLayer);
    Steps(30);
    EXPECT_LT(solid->GetTransform()->GetPosition().y, -0.5f);
}

TEST_F(ContactTest, ColliderOnAChildReportsToItsObjectAndToTheBodysObject) {
    Ground();
    GameObject* car = GameObject::Create("Car");
    car->GetTransform()->SetPosition(Vector3(0, 3, 0));
    Rigidbody* rb = Body(car);
    auto* carLog = car->AddComponent<ContactLog>();
    GameObject* bumper = Box("Bumper", Vector3(0, 2, 0));
    bumper->GetTransform()->SetParent(car->GetTransform());
    auto* bumperLog = bumper->AddComponent<ContactLog>();
    int streamHits = 0;
    Physics::OnCollisionEnter(car, [&](const Collision& c) {
        EXPECT_EQ(c.contact.thisCollider, bumper->GetComponent<Collider>());
        ++streamHits;
    });
    EXPECT_EQ(bumper->GetComponent<Collider>()->attachedRigidbody(), rb);
    Steps(100);
    EXPECT_EQ(carLog->lines, std::vector<std::string>{"CollisionEnter:Ground"});
    EXPECT_EQ(bumperLog->lines, std::vector<std::string>{"CollisionEnter:Ground"});
    EXPECT_EQ(streamHits, 1);
}

TEST_F(ContactTest, CollisionEnterReachesBothSidesHooksThenStreams) {
    std::vector<std::string> order;
    GameObject* a = Ball("A", Vector3(-2, 0, 0));
    Drifter(a, 4);
    GameObject* b = Ball("B", Vector3(0, 0, 0));
    Body(b, 1, false);
    a->AddComponent<ContactLog>()->shared = &order;
    b->AddComponent<ContactLog>()->shared = &order;
    Collision seenByA, seenByB;
    Physics::OnCollisionEnter(a, [&](const Collision& c) {
        order.push_back("stream A " + c.gameObject->GetName());
        seenByA = c;
    });
    Physics::OnCollisionEnter(b, [&](const Collision& c) {
        order.push_back("stream B " + c.gameObject->GetName());
        seenByB = c;
    });
    Steps(40);
    // B flies off after the hit: the exits follow.
    ASSERT_EQ(order, (std::vector<std::string>{"hook A CollisionEnter:B", "stream A B", "hook B CollisionEnter:A",
                                               "stream B A", "hook A CollisionExit:B", "hook B CollisionExit:A"}));
    EXPECT_EQ(seenByA.collider, b->GetComponent<Collider>());
    EXPECT_EQ(seenByA.rigidbody, b->GetComponent<Rigidbody>());
    EXPECT_EQ(seenByA.contactCount, 1);
    // Normals point towards the receiver; relative velocity is the other's minus one's own.
    EXPECT_LT(seenByA.contact.normal.x, -0.99f);
    EXPECT_GT(seenByB.contact.normal.x, 0.99f);
    EXPECT_NEAR(seenByA.relativeVelocity.x, -4, 1e-4f);
    EXPECT_NEAR(seenByB.relativeVelocity.x, 4, 1e-4f);
    EXPECT_NEAR(seenByA.contact.point.x, -0.5f, 0.05f);  // where B's surface was when they met
}

TEST_F(ContactTest, StreamsEndWhenDisposedEvenFromInsideTheirCallback) {
    GameObject* zone = Zone("Zone");
    GameObject* ball = Ball("Ball", Vector3(0, 0, 0));
    Body(ball, 1, false);
    int self = 0, later = 0, bound = 0;
    Connection selfHandle, laterHandle;
    selfHandle = Physics::OnTriggerEnter(ball, [&](Collider*) {
        ++self;
        selfHandle.Disconnect();
        laterHandle.Disconnect();  // not yet run for this contact: it must not run
    });
    laterHandle = Physics::OnTriggerEnter(ball, [&](Collider*) { ++later; });
    Physics::OnTriggerEnter(zone, [&](Collider*) { ++bound; }).AddTo(zone, EndOn::Disable);
    Steps(1);
    EXPECT_EQ(self, 1);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(bound, 1);
    EXPECT_FALSE(selfHandle.IsConnected());

    ball->GetComponent<Collider>()->SetEnabled(false);
    ball->GetComponent<Collider>()->SetEnabled(true);
    zone->SetActive(false);
    zone->SetActive(true);  // the bound stream ended with the disable
    Steps(2);
    EXPECT_EQ(self, 1);
    EXPECT_EQ(bound, 1);
}

// Counts its calls in a tally kept outside it, so a call reaching it after it is freed shows.
class Hearer : public Component {
public:
    int* tally = nullptr;
    void Heard(Collider*) { ++*tally; }
};

TEST_F(ContactTest, AStreamTiedToAnOwnerEndsWithItAndNeverCallsIt) {
    Zone("Zone");
    GameObject* ball = Ball("Ball", Vector3(-3, 0, 0));
    Drifter(ball, 5);
    int goneHits = 0, keptHits = 0;
    auto* gone = GameObject::Create("Gone")->AddComponent<Hearer>();
    auto* kept = GameObject::Create("Kept")->AddComponent<Hearer>();
    gone->tally = &goneHits;
    kept->tally = &keptHits;
    const Connection toGone = Physics::OnTriggerEnter(ball, {gone, &Hearer::Heard});
    const Connection toKept = Physics::OnTriggerEnter(ball, {kept, &Hearer::Heard});
    Destroy(gone);  // only the owner goes; the ball it watched stays
    Steps(40);
    EXPECT_EQ(goneHits, 0);
    EXPECT_EQ(keptHits, 1);
    EXPECT_FALSE(toGone.IsConnected());
    EXPECT_TRUE(toKept.IsConnected());
    Destroy(ball);
    Steps(1);
    EXPECT_FALSE(toKept.IsConnected()) << "a stream ends with the object it watches";
}

TEST_F(ContactTest, CallbacksMaySwitchOffCollidersAndDestroyObjects) {
    GameObject* first = Zone("First", Vector3(0, 0, 0));
    GameObject* second = Zone("Second", Vector3(0.5f, 0, 0));
    GameObject* ball = Ball("Ball", Vector3(0.2f, 0, 0));
    Body(ball, 1, false);
    auto* ballLog = ball->AddComponent<ContactLog>();
    int firstHits = 0, secondHits = 0;
    Physics::OnTriggerEnter(first, [&](Collider* other) {
        ++firstHits;
        other->SetEnabled(false);  // the ball's entry into the second zone is now stale
        Destroy(first);
    });
    Physics::OnTriggerEnter(second, [&](Collider*) { ++secondHits; });
    Steps(1);
    EXPECT_EQ(firstHits, 1);
    EXPECT_EQ(secondHits, 0);
    EXPECT_TRUE(ballLog->lines.empty());  // its side of the pair came after the switch-off

    ball->GetComponent<Collider>()->SetEnabled(true);
    Steps(1);
    EXPECT_EQ(secondHits, 1);
    EXPECT_EQ(firstHits, 1);  // the first zone is gone
    EXPECT_EQ(ballLog->lines, std::vector<std::string>{"TriggerEnter:Second"});
}

TEST_F(ContactTest, DispatchFollowsTheOrderCollidersJoined) {
    std::vector<std::string> order;
    GameObject* ball = Ball("Ball", Vector3(0, 0, 0));
    Body(ball, 1, false);
    for (const char* name : {"Z1", "Z2", "Z3"}) {
        GameObject* z = Zone(name);
        Physics::OnTriggerEnter(z, [&order, name](Collider*) { order.push_back(name); });
    }
    Steps(1);
    EXPECT_EQ(order, (std::vector<std::string>{"Z1", "Z2", "Z3"}));
}

TEST_F(ContactTest, StaticTriggersNeedABodyToReport) {
    GameObject* a = Zone("A");
    GameObject* b = Zone("B", Vector3(0.5f, 0, 0));
    GameObject* wall = Box("Wall", Vector3(0, 0.5f, 0));
    int hits = 0;
    for (GameObject* go : {a, b, wall}) Physics::OnTriggerEnter(go, [&](Collider*) { ++hits; });
    Steps(3);
    EXPECT_EQ(hits, 0);
    // A kinematic body's trigger reports against static colliders.
    GameObject* probe = Zone("Probe", Vector3(0, 0, 0), Vector3(0.5f, 0.5f, 0.5f));
    Body(probe)->isKinematic = true;
    Physics::OnTriggerEnter(probe, [&](Collider*) { ++hits; });
    Steps(1);
    EXPECT_EQ(hits, 6);  // each of the three hears the probe; the probe hears the three
}

}  // namespace

namespace {
using namespace PhysicsTesting;

class StandingBoundsTest : public ContactTest, public ::testing::WithParamInterface<bool> {};

// With or without every step refreshing the bounds of standing colliders: a trigger moved onto a
// resting ball must report it, and a ground moved away must let it fall, however long both
// stood still.
TEST_P(StandingBoundsTest, StaticCollidersMovedAfterStandingStillAreMetAtTheirNewPlace) {
    world->SetOptions({.refreshStandingBounds = GetParam()});
    GameObject* ground = Ground();
    GameObject* ball = Ball("Ball", Vector3(0, 0.5f, 0));
    Body(ball);
    GameObject* zone = Zone("Zone", Vector3(10, 0.5f, 0));
    auto* zoneLog = zone->AddComponent<ContactLog>();
    Steps(200);
    ASSERT_NEAR(ball->GetTransform()->GetPosition().y, 0.5f, 0.05f);
    ASSERT_EQ(zoneLog->Count("TriggerEnter"), 0);

    zone->GetTransform()->SetPosition(Vector3(0, 0.5f, 0));
    Steps(1);
    EXPECT_EQ(zoneLog->lines, std::vector<std::string>{"TriggerEnter:Ball"});
    zone->GetTransform()->SetPosition(Vector3(-10, 0.5f, 0));
    Steps(1);
    EXPECT_EQ(zoneLog->Count("TriggerExit"), 1);

    ground->GetTransform()->SetPosition(Vector3(100, -0.5f, 0));
    Steps(25);
    EXPECT_LT(ball->GetTransform()->GetPosition().y, -0.5f) << "the ground went, so the ball falls";
}

INSTANTIATE_TEST_SUITE_P(RefreshEveryStep, StandingBoundsTest, ::testing::Bool());

}  // namespace

namespace {
using namespace PhysicsTesting;

// Trigger pairs tested for overlap alone report what the contact path reports, step for step:
// a ball, a box, a turned box and a body of a box and a ball drift through two zones (one turned).
TEST_F(ContactTest, OverlapOnlyTriggersReportTheSameEntriesAndExitsAsContacts) {
    Zone("Zone", Vector3(0, 0, 0));
    Zone("Turned", Vector3(6, 0, 0), Vector3(2, 3, 2))->GetTransform()->SetEulerAngles(Vector3(0, 30, 10));
    struct Mover {
        GameObject* go;
        Rigidbody* rb;
        Vector3 start;
    };
    std::vector<Mover> movers;
    auto add = [&](GameObject* go) {
        Rigidbody* rb = Drifter(go, 0);
        rb->constraints = RigidbodyConstraints::FreezeRotation;
        movers.push_back({go, rb, go->GetTransform()->GetPosition()});
    };
    add(Ball("Ball", Vector3(-3.03f, 0, 0)));
    add(Box("Box", Vector3(-3.07f, 0.4f, 0)));
    GameObject* turned = Box("TurnedBox", Vector3(-3.01f, -0.3f, 0.2f));
    turned->GetTransform()->SetEulerAngles(Vector3(0, 45, 0));
    add(turned);
    GameObject* pair = GameObject::Create("Pair");
    pair->GetTransform()->SetPosition(Vector3(-4.02f, 0, -0.4f));
    GameObject* shell = Box("Shell", Vector3::zero(), Vector3(0.6f, 0.6f, 0.6f));
    shell->GetTransform()->SetParent(pair->GetTransform(), false);
    GameObject* ball = Ball("PairBall", Vector3::zero(), 0.3f);
    ball->GetTransform()->SetParent(pair->GetTransform(), false);
    ball->GetTransform()->SetLocalPosition(Vector3(0.8f, 0, 0));
    add(pair);

    std::vector<std::string> log;
    int step = 0;
    for (const Mover& m : movers) {
        const std::string name = m.go->GetName();
        Physics::OnTriggerEnter(m.go, [&, name](Collider* c) { log.push_back(std::to_string(step) + " in " + name + "/" + c->GetName()); });
        Physics::OnTriggerExit(m.go, [&, name](Collider* c) { log.push_back(std::to_string(step) + " out " + name + "/" + c->GetName()); });
    }
    auto run = [&](bool overlapOnly) {
        world->SetOptions({.overlapOnlyTriggers = overlapOnly});
        for (const Mover& m : movers) {
            m.rb->SetPosition(m.start);
            m.rb->SetVelocity(Vector3(5, 0, 0));
        }
        log.clear();
        for (step = 1; step <= 120; ++step) Steps(1);
        return log;
    };
    const std::vector<std::string> contacts = run(false);
    const std::vector<std::string> overlaps = run(true);
    // Each mover enters and leaves both zones; the pair does so with each of its two colliders.
    EXPECT_EQ(contacts.size(), 20u);
    EXPECT_EQ(overlaps, contacts);
}

}  // namespace
