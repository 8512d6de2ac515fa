/*
 * Base for physics tests: an engine with a PhysicsWorld and no other system, builders for objects
 * with colliders and bodies, and a component that writes contact hooks down as text. A test builds
 * its scene, advances it with Steps in fixed steps of Dt, then checks the objects, the world or
 * the ContactLog.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/IContactListener.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/support/EngineWorld.h"

namespace PhysicsTesting {

using namespace Platform;

constexpr float Dt = 0.02f;

// Records every contact hook it hears as "Kind:otherObject".
class ContactLog : public Component, public IContactListener {
public:
    std::vector<std::string>* shared = nullptr;  // optional common log, prefixed with this object
    std::vector<std::string> lines;
    std::vector<Collision> collisions;

    void OnTriggerEnter(Collider* other) override { Add("TriggerEnter", other); }
    void OnTriggerExit(Collider* other) override { Add("TriggerExit", other); }
    void OnCollisionEnter(const Collision& c) override {
        collisions.push_back(c);
        Add("CollisionEnter", c.collider);
    }
    void OnCollisionExit(const Collision& c) override { Add("CollisionExit", c.collider); }
    int Count(const std::string& kind) const {
        int n = 0;
        // rfind starting at 0 is a prefix test. The colon ends the kind, so "Collision" does not
        // count "CollisionEnter:Ground".
        for (const auto& l : lines)
            if (l.rfind(kind + ":", 0) == 0) ++n;
        return n;
    }

private:
    // A missing collider is written as "?". The common log keeps the order of hooks across
    // objects: Ball touching Ground adds "hook Ball CollisionEnter:Ground" there and
    // "CollisionEnter:Ground" to Ball's own lines.
    void Add(const char* kind, Collider* other) {
        std::string line = std::string(kind) + ":" + (other ? other->GetName() : "?");
        lines.push_back(line);
        if (shared) shared->push_back("hook " + GetName() + " " + line);
    }
};

class PhysicsTest : public ::testing::Test, protected Testing::EngineWorld {
protected:
    // Base classes are built before members, so `physics` already points at the engine's world
    // when `world` copies it.
    PhysicsTest() : EngineWorld({.physics = true, .types = &RegisterPhysicsTypes}), world(physics) {}

    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Step(Dt);
    }

    GameObject* Box(const std::string& name, Vector3 position, Vector3 size = Vector3::one()) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform()->SetPosition(position);
        go->AddComponent<BoxCollider>()->size = size;
        return go;
    }
    GameObject* Ball(const std::string& name, Vector3 position, float radius = 0.5f) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform()->SetPosition(position);
        go->AddComponent<SphereCollider>()->radius = radius;
        return go;
    }
    static Rigidbody* Body(GameObject* go, float mass = 1, bool gravity = true) {
        auto* rb = go->AddComponent<Rigidbody>();
        rb->mass = mass;
        rb->useGravity = gravity;
        rb->angularDrag = 0;
        return rb;
    }
    // One unit high and centred at y = -0.5, so the top face lies at y = 0 and a default Ball
    // touches it with its centre at 0.5.
    GameObject* Ground() { return Box("Ground", Vector3(0, -0.5f, 0), Vector3(40, 1, 40)); }

    PhysicsWorld* world = nullptr;
};

}  // namespace PhysicsTesting
