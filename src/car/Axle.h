#pragma once
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"

namespace Platform {
class Transform;
template <class T>
class TypeBuilder;
}  // namespace Platform

// A pair of visual wheels sharing one spin and one steer angle. Either wheel may be missing.
struct Axle {
    using Reflected = void;
    static void Reflect(Platform::TypeBuilder<Axle>& t);

    Platform::Ref<Platform::Transform> wheelL;
    Platform::Ref<Platform::Transform> wheelR;
    // x: spin (only grows), y: steer, z: kept as authored.
    Platform::Vector3 eulerAngles;

    void SteerAxle(float steerAngle);
    // driveAngle in degrees per second; advanced by this frame's time.
    void DriveAxle(float driveAngle);

private:
    void Apply();
};
