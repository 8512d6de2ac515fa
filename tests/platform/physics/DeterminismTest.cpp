/*
 * Checks that the physics simulation repeats itself to the last bit. Both tests build the same
 * scene, step it at a fixed rate, flatten the bodies' state into floats and compare the raw bytes
 * of two runs. One test rewinds the bodies and resets the same world; the other builds a new
 * engine for each run. Body order matters throughout, since the start states and the snapshots are
 * matched by index.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/support/EngineWorld.h"

namespace {
using namespace Platform;

// An engine with physics switched on. Each test creates it before BuildScene, whose
// GameObject::Create calls take no engine argument.
struct Sim : Testing::EngineWorld {
    PhysicsWorld* world;
    Sim() : EngineWorld({.physics = true, .types = &RegisterPhysicsTypes}), world(physics) {}
    void Steps(int n) {
        // The step is fixed, so 150 steps are always 3 s of simulated time.
        for (int i = 0; i < n; ++i) engine.Step(0.02f);
    }
};

// Pose and linear velocity to rewind a body to. Spin is not kept because the scene gives none; the
// rewind sets it to zero.
struct Start {
    Vector3 p;
    Quaternion q;
    Vector3 v;
};

// A small pile-up on a ground: a stack of tilted boxes, a ball and a capsule thrown at it, a
// joined pair driving into it, and a trigger around it.
std::vector<Rigidbody*> BuildScene(std::vector<Start>& start) {
    // bodies and start grow together in add, so one index means the same body in both. The ground
    // and the zone have no Rigidbody and appear in neither.
    std::vector<Rigidbody*> bodies;
    auto add = [&](GameObject* go, Vector3 velocity) {
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetVelocity(velocity);
        bodies.push_back(rb);
        // The pose is copied here, so an object must be placed before it is passed to add.
        start.push_back({go->GetTransform()->GetPosition(), go->GetTransform()->GetRotation(), velocity});
        return rb;
    };
    GameObject* ground = GameObject::Create("Ground");
    // Half the height of 1 below zero puts the top face at y = 0.
    ground->GetTransform()->SetPosition(Vector3(0, -0.5f, 0));
    ground->AddComponent<BoxCollider>()->size = Vector3(40, 1, 40);
    for (int i = 0; i < 5; ++i) {
        GameObject* box = GameObject::Create("Box" + std::to_string(i));
        // Each box sits 1.02 above the last and a little further off centre; the fifth is at (0.2,
        // 4.58, 0), turned by 28 and 8 degrees.
        box->GetTransform()->SetPosition(Vector3(0.05f * i, 0.5f + 1.02f * i, 0));
        box->GetTransform()->SetRotation(Quaternion::Euler(0, 7.0f * i, 2.0f * i));
        box->AddComponent<BoxCollider>();
        add(box, Vector3::zero());
    }
    GameObject* ball = GameObject::Create("Ball");
    ball->GetTransform()->SetPosition(Vector3(-4, 2, 0.3f));
    ball->AddComponent<SphereCollider>();
    add(ball, Vector3(6, 1, 0));
    GameObject* pill = GameObject::Create("Pill");
    pill->GetTransform()->SetPosition(Vector3(4, 3, -0.2f));
    pill->AddComponent<CapsuleCollider>()->direction = 2;
    add(pill, Vector3(-5, 0, 0.5f));
    GameObject* motor = GameObject::Create("Motor");
    motor->GetTransform()->SetPosition(Vector3(0, 1, 4));
    motor->AddComponent<SphereCollider>();
    // Kept for the joint below. Motor and car share one velocity, so they head for the stack
    // together.
    Rigidbody* motorBody = add(motor, Vector3(0, 0, -3));
    GameObject* car = GameObject::Create("Car");
    car->GetTransform()->SetPosition(Vector3(0, 1, 5.2f));
    car->AddComponent<BoxCollider>()->size = Vector3(1, 0.5f, 1.5f);
    add(car, Vector3(0, 0, -3));
    car->AddComponent<FixedJoint>()->connectedBody = motorBody;
    GameObject* zone = GameObject::Create("Zone");
    zone->AddComponent<BoxCollider>()->isTrigger = true;
    zone->GetTransform()->SetPosition(Vector3(0, 1, 0));
    zone->GetTransform()->SetLocalScale(Vector3(3, 2, 3));
    return bodies;
}

// Writes 13 floats per body: position 3, rotation 4, velocity 3, angular velocity 3. The replay
// test relies on this stride and on position coming first.
std::vector<float> Snapshot(const std::vector<Rigidbody*>& bodies) {
    std::vector<float> out;
    for (Rigidbody* rb : bodies) {
        Vector3 p = rb->GetTransform()->GetPosition();
        Quaternion q = rb->GetTransform()->GetRotation();
        Vector3 v = rb->GetVelocity();
        Vector3 w = rb->GetAngularVelocity();
        out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w, v.x, v.y, v.z, w.x, w.y, w.z});
    }
    return out;
}

// Comparing bytes is stricter than ==, as 0.0 and -0.0 differ here. Empty snapshots count as a
// failure, and the size check keeps memcmp within both buffers.
bool BitIdentical(const std::vector<float>& a, const std::vector<float>& b) {
    return !a.empty() && a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

TEST(Determinism, ResetWorldReplaysBitForBit) {
    Sim sim;
    std::vector<Start> start;
    std::vector<Rigidbody*> bodies = BuildScene(start);
    // Reset before the first run too, so that both runs start from a reset world.
    sim.world->ResetWorld();
    sim.Steps(150);
    std::vector<float> first = Snapshot(bodies);

    for (size_t i = 0; i < bodies.size(); ++i) {
        bodies[i]->GetTransform()->SetPositionAndRotation(start[i].p, start[i].q);
        bodies[i]->SetVelocity(start[i].v);
        bodies[i]->SetAngularVelocity(Vector3::zero());
    }
    sim.world->ResetWorld();
    sim.Steps(150);
    std::vector<float> second = Snapshot(bodies);

    EXPECT_TRUE(BitIdentical(first, second));
    // The scene did something: the thrown bodies moved well away.
    float moved = 0;
    // Two runs in which nothing moved would also match, so the summed travel of all bodies must
    // exceed 3.
    for (size_t i = 0; i < bodies.size(); ++i)
        moved += Vector3::Distance(Vector3(first[i * 13], first[i * 13 + 1], first[i * 13 + 2]), start[i].p);
    EXPECT_GT(moved, 3.0f);
}

TEST(Determinism, SeparateEnginesGiveTheSameResult) {
    std::vector<float> runs[2];
    for (auto& run : runs) {
        // The engine lives for one pass only, so the first is gone before the second starts and
        // just the floats outlast it.
        Sim sim;
        std::vector<Start> start;
        std::vector<Rigidbody*> bodies = BuildScene(start);
        sim.Steps(120);
        run = Snapshot(bodies);
    }
    EXPECT_TRUE(BitIdentical(runs[0], runs[1]));
}

}  // namespace
