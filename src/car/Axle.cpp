/*
 * Holds one set of Euler angles for a pair of wheels and writes the same local rotation to both
 * after each change.
 */
#include "car/Axle.h"

#include "platform/core/Reflection.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

using namespace Platform;

void Axle::Reflect(TypeBuilder<Axle>& t) {
    t.Field("wheelL", &Axle::wheelL).Field("wheelR", &Axle::wheelR).Field("eulerAngles", &Axle::eulerAngles);
}

void Axle::SteerAxle(float steerAngle) {
    eulerAngles.y = steerAngle;
    Apply();
}

void Axle::DriveAxle(float driveAngle) {
    // Spin adds up while steer is replaced: 1440 degrees per second over 0.02 seconds adds 28.8.
    eulerAngles.x += Time::DeltaTime() * driveAngle;
    Apply();
}

void Axle::Apply() {
    const Quaternion q = Quaternion::Euler(eulerAngles);
    if (Transform* l = wheelL.Get()) l->SetLocalRotation(q);
    if (Transform* r = wheelR.Get()) r->SetLocalRotation(q);
}
