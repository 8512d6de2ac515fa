#pragma once
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Platform {

template <class T>
class TypeBuilder;
class PhysicsWorld;
namespace PhysicsDetail {
struct BodyRec;
}

// How AddForce / AddTorque act. Force and Acceleration act over the next fixed step (scaled by its
// length, Force also divided by the mass); Impulse (divided by the mass) and VelocityChange change
// the velocity at once.
enum class ForceMode : uint8_t { Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 5 };

// Axes a body may not move along or turn about (world axes). Flags; combine with |.
enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flag)) != 0;
}

// A simulated body. It owns the colliders on its object and on its children (unless a child has a
// body of its own); its centre of mass and inertia follow from those colliders, spread by volume.
//
// Per fixed step, in this order: queued forces and accelerations, then gravity, then drag, each as
// a velocity change: v += (F/m + a) * dt; v += g * dt; v *= max(0, 1 - drag * dt) (the same for
// the angular velocity with angularDrag, which is then capped at maxAngularVelocity); then contacts
// and joints are solved and the pose advances by the velocity. Bodies never fall asleep.
//
// Switching the body off drops its velocity; switched on again it starts at rest.
class Rigidbody final : public Component {
public:
    ~Rigidbody() override;
    static void Reflect(TypeBuilder<Rigidbody>& t);

    float mass = 1;
    float drag = 0;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    float maxAngularVelocity = 7;  // radians per second

    Vector3 GetVelocity() const;
    void SetVelocity(const Vector3& v);
    Vector3 GetAngularVelocity() const;  // radians per second
    void SetAngularVelocity(const Vector3& w);

    // The body's pose as the physics sees it (its object's position and rotation).
    Vector3 GetPosition() const;
    Quaternion GetRotation() const;
    // Teleports at once (body and transform); the velocity is kept.
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    // Kinematic bodies move there during the next step (pushing what is in the way); dynamic bodies
    // are teleported at the next step.
    void MovePosition(const Vector3& p);
    void MoveRotation(const Quaternion& q);

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    // World-space torque; Force and Impulse are divided by the inertia.
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

    // Mass as simulated: a finite positive value (1 when the field is not).
    float EffectiveMass() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world = nullptr;
    PhysicsDetail::BodyRec* rec = nullptr;
    // State kept here while the body is not simulated.
    Vector3 velocity;
    Vector3 angularVelocity;
    // Queued until the next step.
    Vector3 accel;        // force / mass + acceleration
    Vector3 torque;       // force-mode torque
    Vector3 angAccel;     // angular acceleration
    Vector3 angImpulse;   // impulsive torque that waits for the body to be built
};

}  // namespace Platform
