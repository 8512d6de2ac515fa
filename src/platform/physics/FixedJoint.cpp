/*
 * Adds the joint to the current physics world while enabled and removes it when disabled or
 * destroyed.
 */
#include "platform/physics/FixedJoint.h"

#include "platform/core/Reflection.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace Platform {

void FixedJoint::Reflect(TypeBuilder<FixedJoint>& t) { t.Field("connectedBody", &FixedJoint::connectedBody); }

FixedJoint::~FixedJoint() {
    if (world) world->Remove(this);
}

void FixedJoint::SetConnectedBody(Rigidbody* body) {
    connectedBody = body;
    // Raised even when the body is unchanged, because a repeated call is how a new relative pose
    // is requested.
    reanchor = true;
}

bool FixedJoint::IsConnected() const { return world && world->IsJointConnected(*this); }

void FixedJoint::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Add(this);
}

void FixedJoint::OnDisable() {
    if (world) world->Remove(this);
}

}  // namespace Platform
