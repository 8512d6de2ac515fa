#pragma once

#include "platform/math/Vector3.h"

namespace Platform {

// Unit quaternion rotation in the left-handed, +Y up, +Z forward frame. Euler angles are in degrees
// and apply Z (roll) first, then X (pitch), then Y (yaw); a heading is atan2(x, z).
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    // Default-constructed quaternions are the identity, so an unset rotation is harmless.
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion Identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    static Quaternion Euler(float xDeg, float yDeg, float zDeg);
    static Quaternion Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    // Each angle in [0, 360); at the pitch poles roll is folded into yaw (z = 0).
    Vector3 EulerAngles() const;

    // Identity for a (nearly) zero axis.
    static Quaternion AngleAxis(float angleDeg, Vector3 axis);
    void ToAngleAxis(float& angleDeg, Vector3& axis) const;
    // Identity for a zero forward; if up is parallel to forward, the shortest turn from +Z is used.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
    // Shortest rotation taking from's direction onto to's; 180 degrees about a perpendicular axis
    // for opposite vectors, identity if either is zero.
    static Quaternion FromToRotation(Vector3 from, Vector3 to);

    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // Degrees between two rotations, 0 when they are nearly equal.
    static float Angle(Quaternion a, Quaternion b);
    static Quaternion Inverse(Quaternion q);
    // Identity for a zero quaternion.
    static Quaternion Normalize(Quaternion q);
    Quaternion Normalized() const { return Normalize(*this); }

    // Both take the shortest path and return a unit quaternion.
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    static Quaternion LerpUnclamped(Quaternion a, Quaternion b, float t);
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);
};

// Applies rhs first, then lhs.
inline Quaternion operator*(Quaternion l, Quaternion r)
{
    return {l.w * r.x + l.x * r.w + l.y * r.z - l.z * r.y,
            l.w * r.y + l.y * r.w + l.z * r.x - l.x * r.z,
            l.w * r.z + l.z * r.w + l.x * r.y - l.y * r.x,
            l.w * r.w - l.x * r.x - l.y * r.y - l.z * r.z};
}

inline Vector3 operator*(Quaternion q, Vector3 p)
{
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    return {(1.0f - (yy + zz)) * p.x + (xy - wz) * p.y + (xz + wy) * p.z,
            (xy + wz) * p.x + (1.0f - (xx + zz)) * p.y + (yz - wx) * p.z,
            (xz - wy) * p.x + (yz + wx) * p.y + (1.0f - (xx + yy)) * p.z};
}

inline Quaternion& operator*=(Quaternion& l, Quaternion r) { return l = l * r; }
// Exact comparison; use Quaternion::Angle for "same rotation" checks.
inline bool operator==(Quaternion a, Quaternion b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
inline bool operator!=(Quaternion a, Quaternion b) { return !(a == b); }

} // namespace Platform
