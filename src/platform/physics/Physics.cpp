/*
 * A thin layer of free functions that look up the current PhysicsWorld on each call and forward to
 * it. Nothing is cached here, so a call acts on whichever world is current at that moment. Each
 * function has its own answer for when there is no world.
 */
#include "platform/physics/Physics.h"

#include "platform/physics/PhysicsWorld.h"

namespace Platform::Physics {

bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask mask, RaycastHit* hit,
             bool hitTriggers) {
    PhysicsWorld* w = PhysicsWorld::Current();
    // Without a world this returns false and leaves *hit untouched, so read it only after a true
    // result.
    return w && w->Raycast(origin, direction, maxDistance, mask, hit, hitTriggers);
}

int RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask mask,
               std::vector<RaycastHit>& hits, bool hitTriggers) {
    // Cleared before the world is looked up, so results of an earlier call cannot survive when
    // there is no world.
    hits.clear();
    PhysicsWorld* w = PhysicsWorld::Current();
    return w ? w->RaycastAll(origin, direction, maxDistance, mask, hits, hitTriggers) : 0;
}

int OverlapSphere(const Vector3& center, float radius, LayerMask mask, std::vector<Collider*>& results,
                  bool hitTriggers) {
    results.clear();
    PhysicsWorld* w = PhysicsWorld::Current();
    return w ? w->OverlapSphere(center, radius, mask, results, hitTriggers) : 0;
}

void IgnoreCollision(Collider* a, Collider* b, bool ignore) {
    // Without a world the request is dropped, not remembered for a later one.
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->IgnoreCollision(a, b, ignore);
}

bool GetIgnoreCollision(const Collider* a, const Collider* b) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w && w->GetIgnoreCollision(a, b);
}

void IgnoreLayerCollision(int a, int b, bool ignore) {
    // The world's setter takes the opposite sense, whether the layers collide, hence the negation:
    // ignore = true passes false.
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->SetLayerCollision(a, b, !ignore);
}

bool GetIgnoreLayerCollision(int a, int b) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w && w->GetIgnoreLayerCollision(a, b);
}

Vector3 Gravity() {
    PhysicsWorld* w = PhysicsWorld::Current();
    // Without a world this reports a fixed default, which SetGravity cannot change.
    return w ? w->GetGravity() : Vector3(0, -9.81f, 0);
}

void SetGravity(const Vector3& g) {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->SetGravity(g);
}

void SyncTransforms() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->SyncTransforms();
}

Connection OnTriggerEnter(GameObject* target, Callback<Collider*> fn) {
    PhysicsWorld* w = PhysicsWorld::Current();
    // Without a world the callback is discarded and the caller gets an empty Connection; the three
    // functions below do the same.
    return w ? w->SubscribeTrigger(target, ContactEvent::TriggerEnter, std::move(fn)) : Connection{};
}

Connection OnTriggerExit(GameObject* target, Callback<Collider*> fn) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w ? w->SubscribeTrigger(target, ContactEvent::TriggerExit, std::move(fn)) : Connection{};
}

Connection OnCollisionEnter(GameObject* target, Callback<const Collision&> fn) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w ? w->SubscribeCollision(target, ContactEvent::CollisionEnter, std::move(fn)) : Connection{};
}

Connection OnCollisionExit(GameObject* target, Callback<const Collision&> fn) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w ? w->SubscribeCollision(target, ContactEvent::CollisionExit, std::move(fn)) : Connection{};
}

}  // namespace Platform::Physics
