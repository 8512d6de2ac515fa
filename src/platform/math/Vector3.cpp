/*
 * Works out the longer 3D vector operations: angles, projection, reflection, length limits,
 * interpolation and spring-like smoothing. The functions hold no state of their own; SmoothDamp
 * carries its motion from call to call through the velocity reference its caller passes in. Lerp
 * and SignedAngle are thin layers over LerpUnclamped and Angle.
 */
#include "platform/math/Vector3.h"

#include "platform/math/Elementary.h"
#include "platform/math/Mathf.h"

namespace Platform {

Vector3 Vector3::Normalized() const
{
    const float mag = Magnitude();
    if (mag > 1e-5f) return *this / mag;
    return zero();
}

float Vector3::Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }

float Vector3::Angle(Vector3 from, Vector3 to)
{
    const float denominator = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    if (denominator < 1e-15f) return 0.0f;
    const float dot = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return Mathf::Acos(dot) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis)
{
    // Cross gives the turning axis, and its dot with axis tells which side it lies on. Turning
    // from +X to +Y gives +90 about +Z and -90 about -Z.
    const float sign = Mathf::Sign(Dot(axis, Cross(from, to)));
    return Angle(from, to) * sign;
}

Vector3 Vector3::Project(Vector3 v, Vector3 onNormal)
{
    const float sqrMag = Dot(onNormal, onNormal);
    if (sqrMag < Mathf::Epsilon) return zero();
    // Dividing by the squared length lets onNormal have any usable length: (3, 4, 0) on (2, 0, 0)
    // gives 6 / 4 = 1.5, hence (3, 0, 0).
    return onNormal * (Dot(v, onNormal) / sqrMag);
}

Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 planeNormal)
{
    const float sqrMag = Dot(planeNormal, planeNormal);
    // Project returns zero for such a normal, so returning v here keeps the two results adding up
    // to v.
    if (sqrMag < Mathf::Epsilon) return v;
    return v - planeNormal * (Dot(v, planeNormal) / sqrMag);
}

Vector3 Vector3::Reflect(Vector3 direction, Vector3 normal)
{
    // Expects a unit normal, since nothing here divides by its length. With normal (0, 1, 0), (1,
    // -1, 0) becomes (1, 1, 0).
    return direction - 2.0f * Dot(normal, direction) * normal;
}

Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength)
{
    const float sq = v.SqrMagnitude();
    if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
    return v;
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta)
{
    const Vector3 to = target - current;
    const float sqDist = to.SqrMagnitude();
    if (sqDist == 0.0f || (maxDistanceDelta >= 0.0f && sqDist <= maxDistanceDelta * maxDistanceDelta))
        return target;
    return current + to / std::sqrt(sqDist) * maxDistanceDelta;
}

Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector3 Vector3::LerpUnclamped(Vector3 a, Vector3 b, float t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

Vector3 Vector3::Min(Vector3 a, Vector3 b)
{
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
}

Vector3 Vector3::Max(Vector3 a, Vector3 b)
{
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
}

Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime)
{
    // Also catches NaN; the velocity is left as it was, so a paused frame does not disturb the
    // motion.
    if (!(deltaTime > 0.0f)) return current;
    // Keeps the division for omega away from zero.
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Cheap approximation of exp(-x), good for the small x of a frame step.
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector3 change = current - target;
    // The line that shortens the pull also moves target, so the real goal is kept for the
    // overshoot test.
    const Vector3 originalTo = target;

    // Limit the distance the spring pulls over, which caps the speed.
    const float maxChange = maxSpeed * smoothTime;
    const float sqrMag = change.SqrMagnitude();
    // With smoothTime 0.5 and maxSpeed 10, an offset of 20 is cut to 5, and target then sits 5
    // units from current.
    if (sqrMag > maxChange * maxChange) change = change / std::sqrt(sqrMag) * maxChange;
    target = current - change;

    // Step of a critically damped spring, with change as the offset from target. The old velocity
    // must be read here before the next line overwrites it.
    const Vector3 temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * exp;
    Vector3 output = target + (change + temp) * exp;

    // Never overshoot the original target.
    if (Dot(originalTo - current, output - originalTo) > 0.0f) {
        // Velocity is cleared along with the snap, or the leftover speed would carry the next call
        // past the target.
        output = originalTo;
        currentVelocity = zero();
    }
    return output;
}

} // namespace Platform
