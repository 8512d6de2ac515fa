/*
 * Gives a body one interface whether or not it is being simulated. While world is set, velocity
 * and pose calls go to PhysicsWorld; otherwise velocities live in this object's own fields and the
 * pose in its Transform. Enabling the body joins the current world if there is one, and disabling
 * or destroying it leaves the world it joined. Continuous forces and torques are only summed here
 * for the next step, while linear impulses and velocity changes go through the velocity accessors
 * at once.
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>

#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"

namespace Platform {
namespace {
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
}  // namespace

void Rigidbody::Reflect(TypeBuilder<Rigidbody>& t) {
    t.Field("mass", &Rigidbody::mass)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("constraints", &Rigidbody::constraints)
        .Field("maxAngularVelocity", &Rigidbody::maxAngularVelocity);
}

Rigidbody::~Rigidbody() {
    // Covers a body destroyed while still registered, so that the world is not left with a
    // dangling pointer.
    if (world) world->Remove(this);
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Add(this);
}

void Rigidbody::OnDisable() {
    // Leaves the world it joined, which need not be the current one by now.
    if (world) world->Remove(this);
}

void Rigidbody::OnTransformParentChanged() {
    if (world) world->HierarchyChanged();
}

float Rigidbody::EffectiveMass() const {
    // Keeps the divisor in AddForce finite and above zero: a mass of 0, -2 or NaN gives 1, while
    // 1e-9 is raised to 1e-7.
    if (!std::isfinite(mass) || mass <= 0) return 1.0f;
    return std::fmax(mass, 1e-7f);
}

Vector3 Rigidbody::GetVelocity() const { return world ? world->GetBodyVelocity(*this, false) : velocity; }

void Rigidbody::SetVelocity(const Vector3& v) {
    // A NaN or infinity would spread through later sums, so a bad vector is dropped and the old
    // velocity stays.
    if (!Finite(v)) return;
    if (world) world->SetBodyVelocity(*this, v, false);
    else velocity = v;
}

Vector3 Rigidbody::GetAngularVelocity() const {
    return world ? world->GetBodyVelocity(*this, true) : angularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    if (!Finite(w)) return;
    if (world) world->SetBodyVelocity(*this, w, true);
    else angularVelocity = w;
}

Vector3 Rigidbody::GetPosition() const {
    if (world) {
        Vector3 p;
        world->GetBodyPose(*this, &p, nullptr);
        return p;
    }
    const Transform* t = GetTransform();
    return t ? t->GetPosition() : Vector3::zero();
}

Quaternion Rigidbody::GetRotation() const {
    if (world) {
        Quaternion q;
        world->GetBodyPose(*this, nullptr, &q);
        return q;
    }
    const Transform* t = GetTransform();
    return t ? t->GetRotation() : Quaternion::Identity();
}

void Rigidbody::SetPosition(const Vector3& p) {
    if (!Finite(p)) return;
    if (world) world->TeleportBody(*this, &p, nullptr);
    else if (Transform* t = GetTransform()) t->SetPosition(p);
}

void Rigidbody::SetRotation(const Quaternion& q) {
    if (!Finite(q)) return;
    Quaternion n = q.Normalized();
    if (world) world->TeleportBody(*this, nullptr, &n);
    else if (Transform* t = GetTransform()) t->SetRotation(n);
}

void Rigidbody::MovePosition(const Vector3& p) {
    if (!Finite(p)) return;
    if (world) world->MoveBody(*this, &p, nullptr);
    else if (Transform* t = GetTransform()) t->SetPosition(p);
}

void Rigidbody::MoveRotation(const Quaternion& q) {
    if (!Finite(q)) return;
    Quaternion n = q.Normalized();
    if (world) world->MoveBody(*this, nullptr, &n);
    else if (Transform* t = GetTransform()) t->SetRotation(n);
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (!Finite(force) || isKinematic) return;
    switch (mode) {
        // With mass 2, a force of 10 queues an acceleration of 5; as an impulse it adds 5 to the
        // velocity now.
        case ForceMode::Force: accel += force / EffectiveMass(); break;
        case ForceMode::Acceleration: accel += force; break;
        case ForceMode::Impulse: SetVelocity(GetVelocity() + force / EffectiveMass()); break;
        case ForceMode::VelocityChange: SetVelocity(GetVelocity() + force); break;
    }
}

void Rigidbody::AddTorque(const Vector3& t, ForceMode mode) {
    if (!Finite(t) || isKinematic) return;
    switch (mode) {
        // Kept undivided, because the inertia is not at hand here as the mass is in AddForce.
        case ForceMode::Force: torque += t; break;
        case ForceMode::Acceleration: angAccel += t; break;
        case ForceMode::Impulse:
            // Without a world the impulse cannot become a velocity yet, so it is summed apart from
            // torque, which acts over a step.
            if (world) world->AddTorqueImpulse(*this, t);
            else angImpulse += t;
            break;
        case ForceMode::VelocityChange: SetAngularVelocity(GetAngularVelocity() + t); break;
    }
}

}  // namespace Platform
