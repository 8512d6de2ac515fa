/*
 * Checks how bodies move from step to step under gravity, drag, forces, frozen axes, teleports,
 * kinematic pushes and unusable input. Tests set state through the Rigidbody or the Transform, run
 * whole steps of Dt and compare with values worked out by hand: tightly in free flight, more
 * loosely where contacts are involved. Cases that share a spot in one world switch their objects
 * off before the next case, and the friction cases stand apart instead.
 */
#include "platform/support/PhysicsFixture.h"

#include <cmath>

namespace {
using namespace PhysicsTesting;

class RigidbodyTest : public PhysicsTest {};

TEST_F(RigidbodyTest, BoxFallsUnderGravityAndComesToRestOnTheGround) {
    Ground();
    GameObject* box = Box("Box", Vector3(0, 3, 0));
    Rigidbody* rb = Body(box);
    auto* log = box->AddComponent<ContactLog>();

    Steps(1);
    // Semi-implicit Euler: the velocity changes first, then the position moves by it.
    const float v1 = -9.81f * Dt;
    // With Dt = 0.02 the speed is -0.1962 after one step, and the box has already moved by it, to
    // 3 - 0.003924. Moving before the speed changes would leave it at 3.
    EXPECT_FLOAT_EQ(rb->GetVelocity().y, v1);
    EXPECT_FLOAT_EQ(box->GetTransform()->GetPosition().y, 3 + v1 * Dt);

    // Three seconds in all; the fall of 2.5 units takes about 0.7, which leaves the rest for
    // settling.
    Steps(150);
    EXPECT_NEAR(box->GetTransform()->GetPosition().y, 0.5f, 0.02f);
    EXPECT_LT(rb->GetVelocity().Magnitude(), 0.05f);
    // One enter and no exit: the box must neither bounce clear of the ground nor lose its contact
    // while it rests.
    EXPECT_EQ(log->Count("CollisionEnter"), 1);
    EXPECT_EQ(log->Count("CollisionExit"), 0);
    EXPECT_EQ(rb->GetPosition(), box->GetTransform()->GetPosition());
}

// Drag is a factor on the velocity once per step, after gravity: v = (v + g dt) * max(0, 1 - drag dt).
TEST_F(RigidbodyTest, DragScalesVelocityOncePerStepAfterGravity) {
    struct Case {
        float drag;
        bool gravity;
    };
    // The last two cases reach the limits. Drag 60 gives 1 - 60 * 0.02 = -0.2, which is clamped to
    // 0 and stops the ball instead of reversing it; drag -1 counts as 0, so the ball does not
    // speed up.
    const Case cases[] = {{0, false}, {0.5f, false}, {3, false}, {3, true}, {60, false}, {-1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "drag " << c.drag << (c.gravity ? " with gravity" : ""));
        GameObject* go = Ball("Ball" + std::to_string(c.drag), Vector3(100, 50, 0));
        Rigidbody* rb = Body(go, 1, c.gravity);
        rb->drag = c.drag;
        rb->angularDrag = c.drag;
        Vector3 v(3, -1, 2);
        Vector3 w(0.5f, 1, -0.25f);
        rb->SetVelocity(v);
        rb->SetAngularVelocity(w);
        const float k = std::max(0.0f, 1.0f - std::max(c.drag, 0.0f) * Dt);
        for (int i = 0; i < 4; ++i) {
            Steps(1);
            // Gravity has to come before the factor. With drag 3 the first step gives y = (-1 -
            // 0.1962) * 0.94 = -1.1244; the other order would give -1.1362.
            if (c.gravity) v.y += -9.81f * Dt;
            v = Vector3(v.x * k, v.y * k, v.z * k);
            w = Vector3(w.x * k, w.y * k, w.z * k);
            EXPECT_FLOAT_EQ(rb->GetVelocity().x, v.x);
            EXPECT_FLOAT_EQ(rb->GetVelocity().y, v.y);
            EXPECT_FLOAT_EQ(rb->GetVelocity().z, v.z);
            EXPECT_FLOAT_EQ(rb->GetAngularVelocity().x, w.x);
            EXPECT_FLOAT_EQ(rb->GetAngularVelocity().z, w.z);
        }
        // The next ball is made at the same point, so this one has to leave the world first.
        go->SetActive(false);
    }
}

TEST_F(RigidbodyTest, AddForceModesGiveTheHandComputedVelocity) {
    struct Case {
        ForceMode mode;
        Vector3 immediate;   // velocity right after the call
        Vector3 afterStep;   // after one step
    };
    const Vector3 f(10, 0, -4);
    const float m = 2;
    // Force and Acceleration wait for the step and are scaled by Dt, while Impulse and
    // VelocityChange act within the call. Mass divides Force and Impulse alone: with mass 2, f
    // gives x = 0.1, 0.2, 5 and 10 in the order of the table.
    const Case cases[] = {
        {ForceMode::Force, Vector3::zero(), f / m * Dt},
        {ForceMode::Acceleration, Vector3::zero(), f * Dt},
        {ForceMode::Impulse, f / m, f / m},
        {ForceMode::VelocityChange, f, f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        GameObject* go = Box("Box", Vector3(0, 10, 0));
        Rigidbody* rb = Body(go, m, false);
        Steps(1);  // the body is in the world
        rb->AddForce(f, c.mode);
        EXPECT_NEAR(Vector3::Distance(rb->GetVelocity(), c.immediate), 0, 1e-6f);
        Vector3 start = rb->GetPosition();
        Steps(1);
        EXPECT_NEAR(Vector3::Distance(rb->GetVelocity(), c.afterStep), 0, 1e-6f);
        // The whole step is travelled at the new speed, in line with the velocity changing before
        // the position.
        EXPECT_NEAR(Vector3::Distance(rb->GetPosition(), start + c.afterStep * Dt), 0, 1e-5f);
        Steps(1);  // nothing is left queued
        EXPECT_NEAR(Vector3::Distance(rb->GetVelocity(), c.afterStep), 0, 1e-6f);
        go->SetActive(false);
    }
}

TEST_F(RigidbodyTest, ForcesAddedBeforeTheFirstStepAndInFixedUpdateCount) {
    GameObject* go = Box("Box", Vector3(0, 10, 0));
    Rigidbody* rb = Body(go, 2, false);
    rb->AddForce(Vector3(0, 0, 4), ForceMode::Force);  // not yet simulated: queued
    rb->AddForce(Vector3(1, 0, 0), ForceMode::VelocityChange);
    Steps(1);
    // Both calls survive the wait for the first step: the velocity change gives x = 1 in full, the
    // force gives z = 4 / 2 * 0.02 = 0.04.
    EXPECT_NEAR(Vector3::Distance(rb->GetVelocity(), Vector3(1, 0, 4 / 2.0f * Dt)), 0, 1e-6f);
}

TEST_F(RigidbodyTest, FrozenAxesDoNotMoveOrTurn) {
    GameObject* go = Box("Box", Vector3(0, 10, 0));
    Rigidbody* rb = Body(go);
    rb->constraints = RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation;
    rb->SetVelocity(Vector3(1, 0, 0));
    rb->SetAngularVelocity(Vector3(0, 3, 0));
    Steps(10);
    // Gravity is on for this body, so the frozen axis has to hold against it as well.
    EXPECT_FLOAT_EQ(go->GetTransform()->GetPosition().y, 10);
    // The free axis still moves: ten steps at speed 1 cover 0.2.
    EXPECT_GT(go->GetTransform()->GetPosition().x, 0.15f);
    EXPECT_LT(Quaternion::Angle(go->GetTransform()->GetRotation(), Quaternion::Identity()), 1e-3f);
}

TEST_F(RigidbodyTest, AngularVelocityIsCappedAtMaxAngularVelocity) {
    GameObject* go = Ball("Ball", Vector3(0, 10, 0));
    Rigidbody* rb = Body(go, 1, false);
    rb->SetAngularVelocity(Vector3(0, 50, 0));
    Steps(1);
    // The limit is 7 unless it is set, and it has cut the spin by the end of the step.
    EXPECT_NEAR(rb->GetAngularVelocity().Magnitude(), 7.0f, 1e-4f);
    rb->maxAngularVelocity = 100;
    // Set again because the step above reduced the stored spin to 7; raising the limit does not
    // bring 50 back.
    rb->SetAngularVelocity(Vector3(0, 50, 0));
    Steps(1);
    EXPECT_NEAR(rb->GetAngularVelocity().Magnitude(), 50.0f, 1e-3f);
}

TEST_F(RigidbodyTest, TeleportKeepsVelocityAndMovedTransformsTeleportDynamicBodies) {
    GameObject* go = Box("Box", Vector3(0, 10, 0));
    Rigidbody* rb = Body(go, 1, false);
    rb->SetVelocity(Vector3(1, 0, 0));
    Steps(1);
    rb->SetPosition(Vector3(5, 5, 5));
    // The transform shows the new place right after the call, before a step has run.
    EXPECT_EQ(go->GetTransform()->GetPosition(), Vector3(5, 5, 5));
    EXPECT_EQ(rb->GetVelocity(), Vector3(1, 0, 0));
    Steps(1);
    EXPECT_NEAR(Vector3::Distance(go->GetTransform()->GetPosition(), Vector3(5 + Dt, 5, 5)), 0, 1e-5f);

    go->GetTransform()->SetPosition(Vector3(-3, 0, 0));  // moved by game code
    Steps(1);
    // The step takes the body to the place set on the transform and then moves it on by its kept
    // speed, 1 * Dt along x.
    EXPECT_NEAR(Vector3::Distance(go->GetTransform()->GetPosition(), Vector3(-3 + Dt, 0, 0)), 0, 1e-5f);
}

TEST_F(RigidbodyTest, KinematicBodyFollowsMovePositionAndPushesDynamicOnes) {
    GameObject* pusher = Box("Pusher", Vector3(0, 0.5f, 0));
    Rigidbody* k = Body(pusher);
    k->isKinematic = true;
    GameObject* crate = Box("Crate", Vector3(1.2f, 0.5f, 0));
    // There is no ground here; without gravity the crate stays level with the pusher.
    Rigidbody* rb = Body(crate, 1, false);
    for (int i = 1; i <= 20; ++i) {
        // Each target lies 0.05 beyond the last, a speed of 2.5. The gap of 0.2 between the boxes
        // closes after about four steps, and the pusher then carries the crate along.
        k->MovePosition(Vector3(0.05f * i, 0.5f, 0));
        Steps(1);
    }
    EXPECT_NEAR(pusher->GetTransform()->GetPosition().x, 1.0f, 1e-5f);
    EXPECT_EQ(k->GetVelocity().y, 0);
    // The pusher ends with its face at 1.5, which puts a touching crate at 2.0; 1.9 leaves room
    // for slight overlap.
    EXPECT_GT(crate->GetTransform()->GetPosition().x, 1.9f);  // pushed ahead of the pusher
    EXPECT_GT(rb->GetVelocity().x, 0);
}

// A body made kinematic where it stands, or a kinematic body teleported, is placed, not moved:
// what rests against it is not swept along as if it had come from its old place (or the origin).
TEST_F(RigidbodyTest, AKinematicBodyPlacedOrTeleportedPushesNothing) {
    for (bool teleport : {false, true}) {
        SCOPED_TRACE(teleport ? "teleported while kinematic" : "made kinematic far from the origin");
        const std::string tag = teleport ? "T" : "K";
        // A crate resting on a held block, up and away from the origin.
        GameObject* held = Box("Held" + tag, Vector3(0, 5, 40));
        Rigidbody* k = Body(held, 1, false);
        // In the first pass the block starts as a dynamic body and turns kinematic after the ten
        // steps; in the second it is kinematic throughout.
        k->isKinematic = teleport;
        GameObject* crate = Box("Crate" + tag, Vector3(0, 6, 40));
        Rigidbody* rb = Body(crate);
        Steps(10);
        k->isKinematic = true;
        if (teleport) {
            // Block and crate are shifted by the same amount, one through its body and the other
            // through its transform, so the crate still sits one unit above the block.
            k->SetPosition(Vector3(0, 15, 80));
            crate->GetTransform()->SetPosition(Vector3(0, 16, 80));
        }
        Steps(1);
        // Taken as motion, a jump of about 41 units within one step would be a speed of some 2000.
        EXPECT_LT(k->GetVelocity().Magnitude(), 1e-3f);
        EXPECT_LT(rb->GetVelocity().Magnitude(), 1.0f);
        Steps(10);
        // The heights are compared with each other and not with fixed numbers, because in the
        // first pass the block can sink under the crate's weight until it becomes kinematic.
        EXPECT_NEAR(crate->GetTransform()->GetPosition().y - held->GetTransform()->GetPosition().y, 1, 0.05f)
            << "still resting on it";
        // The next pass builds its pair in the same place.
        held->SetActive(false);
        crate->SetActive(false);
    }
}

TEST_F(RigidbodyTest, SwitchingABodyOffAndOnRestartsItAtRest) {
    GameObject* go = Box("Box", Vector3(0, 10, 0));
    Rigidbody* rb = Body(go, 1, false);
    rb->SetVelocity(Vector3(4, 0, 0));
    Steps(2);
    go->SetActive(false);
    EXPECT_EQ(world->BodyCount(), 0u);
    go->SetActive(true);
    // Read before a step runs: the old speed of 4 is gone as soon as the body is back.
    EXPECT_EQ(rb->GetVelocity(), Vector3::zero());
    Vector3 p = go->GetTransform()->GetPosition();
    Steps(3);
    // Exact equality is fair here, since without speed and gravity nothing should move the box.
    EXPECT_EQ(go->GetTransform()->GetPosition(), p);
}

TEST_F(RigidbodyTest, ChildCollidersFormOneBodyWithTheirCentreOfMass) {
    Ground();
    GameObject* car = GameObject::Create("Car");
    car->GetTransform()->SetPosition(Vector3(0, 5, 0));
    Rigidbody* rb = Body(car);
    GameObject* wheel = Box("Wheel", Vector3(0, 4, 0));
    // The wheel keeps its world place when it gets its parent, so it hangs one unit below the
    // root, which has no collider of its own yet.
    wheel->GetTransform()->SetParent(car->GetTransform());
    // The wheel's collider finds the body on its parent without waiting for a step.
    EXPECT_EQ(wheel->GetComponent<Collider>()->attachedRigidbody(), rb);
    Steps(150);
    EXPECT_EQ(world->BodyCount(), 1u);
    // The wheel, one unit below the root, rests on the ground.
    EXPECT_NEAR(car->GetTransform()->GetPosition().y, 1.5f, 0.02f);
    EXPECT_NEAR(wheel->GetTransform()->GetPosition().y, 0.5f, 0.02f);

    // A second collider on the root: two shapes, and the pose still maps back to the root.
    car->AddComponent<SphereCollider>()->radius = 0.25f;
    // The new sphere adds a shape above the wheel. The root's height has to stay 1.5: a pose read
    // back from another point of the body would show up as a shift.
    Steps(50);
    EXPECT_NEAR(car->GetTransform()->GetPosition().y, 1.5f, 0.03f);
    EXPECT_EQ(rb->GetPosition(), car->GetTransform()->GetPosition());
}

// Each part of a body keeps its own friction: a sled on a slippery runner slides on, the same sled
// on a default runner stops, whether the runner is the body's only shape or one part of several.
TEST_F(RigidbodyTest, EachPartOfABodyKeepsItsOwnFriction) {
    struct Case {
        const char* what;
        float runnerFriction;
        bool withBall;  // a second, untouching part makes the body a compound
        bool slides;
    };
    const Case cases[] = {{"slippery runner alone", 0, false, true},
                          {"slippery runner of a compound", 0, true, true},
                          {"default runner of a compound", 0.6f, true, false},
                          {"bad friction counts as the default", -1, true, false}};
    Ground();
    // The sleds are not switched off between cases; they stand 8 units apart along x and slide
    // along z, so they keep clear of each other.
    float x = -15;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* sled = GameObject::Create(std::string("Sled") + c.what);
        sled->GetTransform()->SetPosition(Vector3(x, 0.5f, -15));
        x += 8;
        Rigidbody* rb = Body(sled);
        // Without turning, the sled slides on its runner and cannot tip over, so friction alone
        // decides how far it goes.
        rb->constraints = RigidbodyConstraints::FreezeRotation;
        GameObject* runner = Box("Runner", Vector3::zero());
        runner->GetTransform()->SetParent(sled->GetTransform(), false);
        runner->GetComponent<Collider>()->friction = c.runnerFriction;
        if (c.withBall) {
            GameObject* ball = Ball("Ball", Vector3::zero(), 0.3f);
            ball->GetTransform()->SetParent(sled->GetTransform(), false);
            // The ball's lowest point is 1.2 above the sled's origin and the runner's top 0.5, so
            // it touches neither runner nor ground and its own friction plays no part.
            ball->GetTransform()->SetLocalPosition(Vector3(0, 1.5f, 0));
        }
        // Lets the runner settle on the ground before the push.
        Steps(10);
        rb->SetVelocity(Vector3(0, 0, 4));
        Steps(80);  // a default runner (0.6 x 0.6 with the ground) stops from 4 m/s in about 57
        if (c.slides) EXPECT_NEAR(rb->GetVelocity().z, 4, 0.05f);
        else EXPECT_LT(rb->GetVelocity().z, 0.1f);
    }
}

TEST_F(RigidbodyTest, ABodyBelowAnotherBodyKeepsItsOwnMotion) {
    GameObject* child = Box("Child", Vector3(0, 10, 0));
    // Joining first matters: if bodies are written back in that order, the parent's later move
    // would drag the child along unless the child's own pose is kept.
    Rigidbody* cb = Body(child, 1, false);  // joins the world before its parent
    GameObject* parent = Box("Parent", Vector3(5, 10, 0));
    Rigidbody* pb = Body(parent, 1, false);
    child->GetTransform()->SetParent(parent->GetTransform());
    pb->SetVelocity(Vector3(0, 0, 2));
    cb->SetVelocity(Vector3(0, -1, 0));
    Steps(25);
    EXPECT_NEAR(Vector3::Distance(parent->GetTransform()->GetPosition(), Vector3(5, 10, 1)), 0, 1e-4f);
    // After 25 steps, half a second, the child has gone 0.5 down by its own speed and has taken
    // nothing of the parent's 1 along z.
    EXPECT_NEAR(Vector3::Distance(child->GetTransform()->GetPosition(), Vector3(0, 9.5f, 0)), 0, 1e-4f);
}

TEST_F(RigidbodyTest, BadInputIsIgnoredOrClamped) {
    GameObject* go = Box("Box", Vector3(0, 10, 0), Vector3(-1, 0, 2));  // negative and zero size
    Rigidbody* rb = Body(go, std::nanf(""), false);
    rb->AddForce(Vector3(std::nanf(""), 0, 0), ForceMode::VelocityChange);
    rb->SetVelocity(Vector3(0, std::numeric_limits<float>::infinity(), 0));
    Steps(2);
    // The NaN force and the infinite speed are both dropped. Gravity is off, so the velocity must
    // be exactly zero.
    EXPECT_EQ(rb->GetVelocity(), Vector3::zero());
    // A mass that is not a number is replaced by 1 in what the simulation uses.
    EXPECT_EQ(rb->EffectiveMass(), 1.0f);
    EXPECT_TRUE(std::isfinite(go->GetTransform()->GetPosition().y));
}

}  // namespace
