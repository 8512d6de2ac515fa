/*
 * Each physics step turns the car's change of velocity into a target tilt, and each frame eases
 * the visual body's local rotation towards it. FixedUpdate writes targetRotation and Update only
 * reads it, so the motion stays smooth when the two run at different rates.
 */
#include "car/CarBodySwing.h"

#include <cmath>

#include "platform/core/Reflection.h"
#include "platform/core/Time.h"
#include "platform/math/Elementary.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Rigidbody.h"

using namespace Platform;

void CarBodySwing::Reflect(TypeBuilder<CarBodySwing>& t) {
    t.Field("heightDistance", &CarBodySwing::heightDistance)
        .Field("rotateSpeed", &CarBodySwing::rotateSpeed)
        .Field("rotationBorder", &CarBodySwing::rotationBorder)
        .Field("carRb", &CarBodySwing::carRb);
}

Quaternion CarBodySwing::ClampRotation(Quaternion q, Vector3 bounds) {
    // Dividing by w gives the tangent of half the angle per axis: 10 degrees about x gives 0.087,
    // is cut to 6 and returns as tan 3 = 0.052.
    float c[3] = {q.x / q.w, q.y / q.w, q.z / q.w};
    for (int i = 0; i < 3; ++i) {
        // A half turn (w = 0) leaves 0/0 on the axes it does not turn about: no turn there.
        if (std::isnan(c[i])) c[i] = 0;
        float angle = 2.0f * Mathf::Rad2Deg * Mathf::Atan(c[i]);
        angle = Mathf::Clamp(angle, -bounds[i], bounds[i]);
        c[i] = Mathf::Tan(0.5f * Mathf::Deg2Rad * angle);
    }
    return {c[0], c[1], c[2], 1.0f};
}

void CarBodySwing::Start() { lastVelocity = velocity + Vector3::up() * heightDistance; }

void CarBodySwing::FixedUpdate() {
    Rigidbody* body = carRb.Get();
    if (!body) return;
    velocity = body->GetVelocity();
    Vector3 u = lastVelocity - velocity;
    if (Transform* parent = GetTransform()->GetParent()) u = parent->InverseTransformDirection(u);
    static const Quaternion tilt = Quaternion::Euler(90, 0, 0);
    const Quaternion look = Quaternion::LookRotation(tilt * u, u);
    targetRotation = ClampRotation(look, rotationBorder);
    // The upward offset makes the next difference point straight up at steady speed, which means
    // no tilt.
    lastVelocity = body->GetVelocity() + Vector3::up() * heightDistance;
}

void CarBodySwing::Update() {
    Transform* t = GetTransform();
    // The clamp keeps a long frame from overshooting the target.
    const float k = Mathf::Clamp01(rotateSpeed * Time::DeltaTime());
    t->SetLocalRotation(Quaternion::Lerp(t->GetLocalRotation(), targetRotation, k));
}
