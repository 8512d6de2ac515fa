#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Platform {
class Rigidbody;
template <class T>
class TypeBuilder;
}  // namespace Platform

// Sways the visual body like a pendulum hanging from the car's body: back under acceleration,
// forward when braking, outwards in turns.
class CarBodySwing : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<CarBodySwing>& t);

    float heightDistance = 4;  // pendulum length: longer sways less
    float rotateSpeed = 6;
    Platform::Vector3 rotationBorder{6, 2, 6};  // degrees about local x, y, z
    Platform::Ref<Platform::Rigidbody> carRb;

    Platform::Quaternion targetRotation;
    Platform::Vector3 velocity;
    Platform::Vector3 lastVelocity;

    // Limits each axis of a rotation by its half-angle tangent; not normalised (the caller's
    // interpolation does that).
    static Platform::Quaternion ClampRotation(Platform::Quaternion q, Platform::Vector3 bounds);

    void Start() override;
    void FixedUpdate() override;
    void Update() override;
};
