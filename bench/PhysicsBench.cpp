/*
 * Times one fixed step of a physics world under a steady load. Track builds the scene once and
 * keeps plain pointers to the motor bodies and car transforms; each measured iteration calls Drive
 * to push the motors, then FixedStep to move the world by Step seconds. The engine itself is never
 * stepped, so the time is that of the physics and of Drive's rays and steering. Stream callbacks
 * add to the track's shared total, while each HitCounter keeps its own.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "AllocCounter.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/IContactListener.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace {

using namespace Platform;

constexpr float Step = 0.02f;

// Counts trigger enters and exits, but for collisions the enters only.
class HitCounter : public Component, public IContactListener {
public:
    int hits = 0;
    void OnTriggerEnter(Collider*) override { ++hits; }
    void OnTriggerExit(Collider*) override { ++hits; }
    void OnCollisionEnter(const Collision&) override { ++hits; }
};

// One level's worth: a ground, ten cars (a car body joined to a motor ball) driving circles through
// thirty trigger boxes, each car casting its ground ray every step, with contact streams and hooks
// listening.
struct Track {
    // Declared first and so destroyed last, after the stream connections below.
    Engine engine;
    PhysicsWorld* world;
    std::vector<Rigidbody*> motors;
    std::vector<Transform*> cars;
    std::vector<Connection> streams;
    int streamHits = 0;

    // The stream callbacks capture this, so a Track must stay at the address where it was built.
    Track() {
        RegisterPhysicsTypes();
        engine.AddSystem(std::make_unique<PhysicsWorld>());
        world = engine.GetSystem<PhysicsWorld>();
        GameObject* ground = GameObject::Create("Ground");
        // With a height of 1, a centre at -0.5 puts the top face at y = 0.
        ground->GetTransform()->SetPosition(Vector3(0, -0.5f, 0));
        ground->AddComponent<BoxCollider>()->size = Vector3(200, 1, 200);
        ground->SetLayer(8);
        for (int i = 0; i < 30; ++i) {
            // Zones sit 12 degrees apart, about 4.2 units along the circle of radius 20.
            float a = 6.2831853f * static_cast<float>(i) / 30.0f;
            GameObject* zone = GameObject::Create("Zone" + std::to_string(i));
            zone->GetTransform()->SetPosition(Vector3(20 * std::cos(a), 1, 20 * std::sin(a)));
            auto* box = zone->AddComponent<BoxCollider>();
            box->size = Vector3(3, 2, 3);
            box->isTrigger = true;
            zone->AddComponent<HitCounter>();
            streams.push_back(Physics::OnTriggerEnter(zone, [this](Collider*) { ++streamHits; }));
        }
        for (int i = 0; i < 10; ++i) {
            // Cars start 36 degrees apart, so car i begins at the centre of zone 3i: car 1 in zone
            // 3.
            float a = 6.2831853f * static_cast<float>(i) / 10.0f;
            Vector3 p(20 * std::cos(a), 0.5f, 20 * std::sin(a));
            GameObject* motor = GameObject::Create("Motor" + std::to_string(i));
            motor->GetTransform()->SetPosition(p);
            motor->AddComponent<SphereCollider>();
            auto* mb = motor->AddComponent<Rigidbody>();
            mb->drag = 1;
            GameObject* car = GameObject::Create("Car" + std::to_string(i));
            car->GetTransform()->SetPosition(p + Vector3(0, 0.6f, 0));
            car->AddComponent<BoxCollider>()->size = Vector3(1, 0.5f, 2);
            car->AddComponent<Rigidbody>();
            car->AddComponent<FixedJoint>()->SetConnectedBody(mb);
            car->AddComponent<HitCounter>();
            streams.push_back(Physics::OnTriggerEnter(car, [this](Collider*) { ++streamHits; }));
            streams.push_back(Physics::OnCollisionEnter(car, [this](const Collision&) { ++streamHits; }));
            motors.push_back(mb);
            cars.push_back(car->GetTransform());
        }
    }

    // What the cars' fixed tick does: a ground ray, then steering along the circle.
    void Drive() {
        RaycastHit hit;
        for (size_t i = 0; i < motors.size(); ++i) {
            Vector3 p = motors[i]->GetPosition();
            // Bit 8 matches the ground's layer; from the starting height of 1.1, a length of 2
            // reaches the ground.
            Physics::Raycast(cars[i]->GetPosition(), Vector3::down(), 2, LayerMask(1u << 8), &hit);
            Vector3 flat(p.x, 0, p.z);
            float r = flat.Magnitude();
            Vector3 tangent = Vector3(-p.z, 0, p.x).Normalized();
            // Adds an inward pull equal to the distance outside the circle: at (22, 0.5, 0) the
            // tangent is (0, 0, 1) and wanted is (-2, 0, 10).
            Vector3 wanted = tangent * 10 - flat.Normalized() * (r - 20);
            Vector3 v = motors[i]->GetVelocity();
            // Closes a fifth of the gap per step, leaving vertical speed to the simulation.
            motors[i]->AddForce((wanted - Vector3(v.x, 0, v.z)) * 0.2f, ForceMode::VelocityChange);
        }
    }
};

void BM_PhysicsStep(benchmark::State& state) {
    Track track;
    for (int i = 0; i < 200; ++i) {  // past the start: everything built, lists at their size
        track.Drive();
        track.world->FixedStep(Step);
    }
    Bench::AllocCounter allocs;
    for (auto _ : state) {
        track.Drive();
        track.world->FixedStep(Step);
    }
    state.counters["allocs/step"] =
        benchmark::Counter(static_cast<double>(allocs.Allocations()), benchmark::Counter::kAvgIterations);
    // A running total that includes the warm-up, not a count per step.
    state.counters["contacts"] = static_cast<double>(track.streamHits);
}
BENCHMARK(BM_PhysicsStep);

}  // namespace
