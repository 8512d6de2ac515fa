#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Connection.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/Collision.h"

namespace Platform {

class Collider;
class FixedJoint;
class GameObject;
class Rigidbody;

// How the simulation is run. The defaults are what the levels were balanced with; each other
// choice is cheaper and changes results (project settings, "physics").
struct PhysicsOptions {
    int solverIterations = 10;
    // The bounds of standing colliders and triggers are refreshed every step; off, only when they
    // move.
    bool refreshStandingBounds = true;
    // Ball-box pairs by a direct test of the ball against the margin-rounded box, instead of the
    // general convex one.
    bool directSphereBox = false;
    // Rays against boxes and balls by exact tests, instead of the general convex cast (which
    // stops within about a centimetre and gives a normal to match).
    bool exactRays = false;
    // Trigger pairs of boxes and balls are tested for overlap alone, with no contact points made
    // (a trigger reports only that something is inside it).
    bool overlapOnlyTriggers = false;
    bool operator==(const PhysicsOptions&) const = default;
};

// What a contact stream reports.
enum class ContactEvent : uint8_t { TriggerEnter, TriggerExit, CollisionEnter, CollisionExit };

// The rigid-body simulation of one engine (add it with Engine::AddSystem). Colliders, bodies and
// joints join it when they are enabled and leave it when disabled.
//
// Each fixed step: structural changes (enabled colliders, new shapes, layer changes) are applied,
// moved transforms are picked up (static colliders follow, dynamic bodies are teleported, kinematic
// bodies move), queued forces, gravity and drag change the velocities, the simulation advances by
// exactly one step, poses are written back to the transforms, and the contacts that started or
// ended are reported: trigger exits, trigger entries, collision exits, collision entries, each
// group in the order in which the colliders joined the world (hierarchy order after ResetWorld).
// A notification reaches the object of each collider and the object of its rigid body: first the
// IContactListener hooks of its components, then the streams subscribed on that object.
//
// Trigger pairs need a rigid body (kinematic or not) on one side; solid pairs a dynamic one.
// Same inputs give bit-identical results: one step, fixed solver iterations, no sleeping, no
// threads, bodies added in a fixed order.
class PhysicsWorld final : public EngineSystem, public ConnectionSource {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of the current engine, or none.
    static PhysicsWorld* Current();

    void FixedStep(float dt) override;
    // Rebuilds the simulation from scratch with every enabled body, collider and joint of the
    // loaded scenes, in hierarchy order, so that a level replays identically. Bodies keep their
    // velocities; current overlaps are forgotten (they report fresh entries at the next step).
    void ResetWorld();
    // Applies pending structural changes and moved transforms now (queries see them at once).
    void SyncTransforms();

    Vector3 GetGravity() const;
    void SetGravity(const Vector3& g);

    // Solver iterations are clamped to 1..100. A change of the pair tests re-forms every pair.
    void SetOptions(const PhysicsOptions& options);
    const PhysicsOptions& GetOptions() const;

    // The layer collision table; every pair of layers collides unless switched off.
    void SetLayerCollision(int a, int b, bool collide);
    bool GetIgnoreLayerCollision(int a, int b) const;
    // Ignored collider pairs (kept while the colliders exist, also across switching them off).
    void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
    bool GetIgnoreCollision(const Collider* a, const Collider* b) const;

    // Queries. `direction` need not be normalised; triggers count only with hitTriggers.
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask mask,
                 RaycastHit* hit, bool hitTriggers = false);
    // Every hit along the ray, nearest first, into `hits` (cleared first); returns the count.
    int RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask mask,
                   std::vector<RaycastHit>& hits, bool hitTriggers = false);
    // Colliders touching the sphere, into `results` (cleared first); returns the count.
    int OverlapSphere(const Vector3& center, float radius, LayerMask mask, std::vector<Collider*>& results,
                      bool hitTriggers = false);

    // Contact streams of an object (see the class comment for what reaches an object). They end
    // when disconnected, when the object is destroyed, or when the callback's owner is.
    Connection SubscribeTrigger(GameObject* target, ContactEvent event, Callback<Collider*> fn);
    Connection SubscribeCollision(GameObject* target, ContactEvent event, Callback<const Collision&> fn);

    void Disconnected(uint64_t key) override;

    // Counts, for tests and tools.
    size_t BodyCount() const;
    size_t ColliderCount() const;

private:
    friend class Collider;
    friend class Rigidbody;
    friend class FixedJoint;
    friend class PhysicsFloor;
    void Add(Collider* c);
    void Remove(Collider* c);
    void Add(Rigidbody* rb);
    void Remove(Rigidbody* rb);
    void Add(FixedJoint* j);
    void Remove(FixedJoint* j);
    void HierarchyChanged();

    Vector3 GetBodyVelocity(const Rigidbody& rb, bool angular) const;
    void SetBodyVelocity(Rigidbody& rb, const Vector3& v, bool angular);
    void GetBodyPose(const Rigidbody& rb, Vector3* position, Quaternion* rotation) const;
    void TeleportBody(Rigidbody& rb, const Vector3* position, const Quaternion* rotation);
    void MoveBody(Rigidbody& rb, const Vector3* position, const Quaternion* rotation);
    void AddTorqueImpulse(Rigidbody& rb, const Vector3& torque);
    bool IsJointConnected(const FixedJoint& j) const;

    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace Platform
