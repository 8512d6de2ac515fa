#include "platform/math/Quaternion.h"

#include "platform/math/Elementary.h"
#include "platform/math/Mathf.h"

namespace Platform {

namespace {

float WrapDegrees(double deg)
{
    double a = std::fmod(deg, 360.0);
    if (a < 0.0) a += 360.0;
    float f = static_cast<float>(a);
    // Rounding of values just below 360 (or tiny negatives) can land exactly on 360.
    if (f >= 360.0f) f = 0.0f;
    return f;
}

// Rotation from the columns of an orthonormal basis (right, up, forward).
Quaternion FromBasis(Vector3 r, Vector3 u, Vector3 f)
{
    const float m00 = r.x, m10 = r.y, m20 = r.z;
    const float m01 = u.x, m11 = u.y, m21 = u.z;
    const float m02 = f.x, m12 = f.y, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return Quaternion::Normalize(q);
}

} // namespace

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg)
{
    const float hx = xDeg * Mathf::Deg2Rad * 0.5f;
    const float hy = yDeg * Mathf::Deg2Rad * 0.5f;
    const float hz = zDeg * Mathf::Deg2Rad * 0.5f;
    const float sx = Mathf::Sin(hx), cx = Mathf::Cos(hx);
    const float sy = Mathf::Sin(hy), cy = Mathf::Cos(hy);
    const float sz = Mathf::Sin(hz), cz = Mathf::Cos(hz);
    // Expanded qy * qx * qz.
    return {cy * sx * cz + sy * cx * sz,
            sy * cx * cz - cy * sx * sz,
            cy * cx * sz - sy * sx * cz,
            cy * cx * cz + sy * sx * sz};
}

Vector3 Quaternion::EulerAngles() const
{
    // Work in double: the poles are ill-conditioned in float.
    const double qx = x, qy = y, qz = z, qw = w;
    const double n = qx * qx + qy * qy + qz * qz + qw * qw;
    if (n < 1e-20) return Vector3::zero();
    const double s = 2.0 / n;
    // Rotation matrix entries needed for R = Ry * Rx * Rz.
    const double m00 = 1.0 - s * (qy * qy + qz * qz);
    const double m02 = s * (qx * qz + qw * qy);
    const double m10 = s * (qx * qy + qw * qz);
    const double m11 = 1.0 - s * (qx * qx + qz * qz);
    const double m12 = s * (qy * qz - qw * qx);
    const double m20 = s * (qx * qz - qw * qy);
    const double m22 = 1.0 - s * (qx * qx + qy * qy);

    const double cosX = std::sqrt(m02 * m02 + m22 * m22);
    const double pitch = Mathf::Atan2(-m12, cosX);
    double yaw, roll;
    if (cosX > 1e-6) {
        yaw = Mathf::Atan2(m02, m22);
        roll = Mathf::Atan2(m10, m11);
    } else {
        // Gimbal lock: yaw and roll turn about the same axis; put it all in yaw.
        yaw = Mathf::Atan2(-m20, m00);
        roll = 0.0;
    }
    constexpr double toDeg = 180.0 / 3.14159265358979323846;
    return {WrapDegrees(pitch * toDeg), WrapDegrees(yaw * toDeg), WrapDegrees(roll * toDeg)};
}

Quaternion Quaternion::AngleAxis(float angleDeg, Vector3 axis)
{
    const float mag = axis.Magnitude();
    if (!(mag > 1e-6f)) return Identity();
    const float half = angleDeg * Mathf::Deg2Rad * 0.5f;
    const float s = Mathf::Sin(half) / mag;
    return {axis.x * s, axis.y * s, axis.z * s, Mathf::Cos(half)};
}

void Quaternion::ToAngleAxis(float& angleDeg, Vector3& axis) const
{
    const Quaternion q = Normalized();
    const float w_ = Mathf::Clamp(q.w, -1.0f, 1.0f);
    angleDeg = 2.0f * Mathf::Acos(w_) * Mathf::Rad2Deg;
    const float s = std::sqrt(1.0f - w_ * w_);
    if (s < 1e-6f) {
        axis = Vector3::right();
        return;
    }
    axis = Vector3{q.x / s, q.y / s, q.z / s};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up)
{
    const Vector3 f = forward.Normalized();
    if (f == Vector3::zero()) return Identity();
    const Vector3 r = Vector3::Cross(up, f);
    if (r.SqrMagnitude() < 1e-12f) return FromToRotation(Vector3::forward(), f);
    const Vector3 rn = r.Normalized();
    const Vector3 u = Vector3::Cross(f, rn);
    return FromBasis(rn, u, f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to)
{
    const Vector3 a = from.Normalized();
    const Vector3 b = to.Normalized();
    if (a == Vector3::zero() || b == Vector3::zero()) return Identity();
    const float d = Vector3::Dot(a, b);
    if (d >= 1.0f - 1e-6f) return Identity();
    if (d <= -1.0f + 1e-6f) {
        // Any axis perpendicular to from works; prefer one that is well conditioned.
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
        axis = axis.Normalized();
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    // Half-way quaternion: (a x b, 1 + a.b) normalised is the rotation by the angle between them.
    const Vector3 c = Vector3::Cross(a, b);
    return Normalize({c.x, c.y, c.z, 1.0f + d});
}

float Quaternion::Angle(Quaternion a, Quaternion b)
{
    const float dot = Mathf::Min(std::fabs(Dot(a, b)), 1.0f);
    if (dot > 1.0f - 1e-6f) return 0.0f;
    return Mathf::Acos(dot) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Inverse(Quaternion q)
{
    const float n = Dot(q, q);
    if (!(n > 0.0f)) return Identity();
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quaternion Quaternion::Normalize(Quaternion q)
{
    const float mag = std::sqrt(Dot(q, q));
    if (!(mag > 1e-30f)) return Identity();
    return {q.x / mag, q.y / mag, q.z / mag, q.w / mag};
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t)
{
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t)
{
    // q and -q are the same rotation; flip b so we blend the short way round.
    const float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    const float ta = 1.0f - t;
    const float tb = t * sign;
    return Normalize({a.x * ta + b.x * tb, a.y * ta + b.y * tb, a.z * ta + b.z * tb, a.w * ta + b.w * tb});
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t)
{
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t)
{
    a = Normalize(a);
    b = Normalize(b);
    float d = Dot(a, b);
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Nearly parallel: sin(theta) is too small to divide by, and lerp is accurate there.
    if (d > 0.9995f) return LerpUnclamped(a, b, t);
    const float theta = Mathf::Acos(Mathf::Min(d, 1.0f));
    const float sinTheta = Mathf::Sin(theta);
    const float wa = Mathf::Sin((1.0f - t) * theta) / sinTheta;
    const float wb = Mathf::Sin(t * theta) / sinTheta;
    return Normalize({a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta)
{
    const float angle = Angle(from, to);
    // Arrive exactly rather than at a slerp of t = 1, which is off by rounding.
    if (angle == 0.0f || maxDegreesDelta >= angle) return to;
    return SlerpUnclamped(from, to, maxDegreesDelta / angle);
}

} // namespace Platform
