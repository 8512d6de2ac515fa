/*
 * Ties a collider's lifetime to the physics world: enabling adds it to the current world, while
 * disabling, destruction and reparenting go to the world it holds, which need not be looked up
 * again.
 */
#include "platform/physics/Collider.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace Platform {

void Collider::Reflect(TypeBuilder<Collider>& t) {
    t.Field("isTrigger", &Collider::isTrigger).Field("friction", &Collider::friction);
}

Collider::~Collider() {
    if (world) world->Remove(this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // A disabled rigid body does not end the search; a higher enabled one can still own this
    // collider.
    for (const GameObject* go = GetGameObject(); go; go = go->GetParent())
        if (Rigidbody* rb = go->GetComponent<Rigidbody>(); rb && rb->IsEnabled()) return rb;
    return nullptr;
}

void Collider::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Add(this);
}

void Collider::OnDisable() {
    if (world) world->Remove(this);
}

void Collider::OnTransformParentChanged() {
    if (world) world->HierarchyChanged();
}

}  // namespace Platform
