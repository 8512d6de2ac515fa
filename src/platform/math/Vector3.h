/*
 * Three-component float vector used by value for positions, directions, scales and Euler angles;
 * Quaternion and Matrix4x4 take and return it. Simple arithmetic is inline, while the operations
 * with thresholds or several steps are defined out of line. Operations return new vectors, apart
 * from Normalize without arguments, the compound operators and the velocity that SmoothDamp
 * updates through its reference.
 */
#pragma once

#include <cmath>
#include <limits>

#include "platform/math/Vector2.h"

namespace Platform {

// Left-handed: +X right, +Y up, +Z forward.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    // Leaving out z places the vector in the z = 0 plane.
    constexpr Vector3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
    // Being explicit, this stops a Vector2 from turning into a Vector3 unnoticed in a call or an
    // assignment.
    constexpr explicit Vector3(Vector2 v, float z_ = 0.0f) : x(v.x), y(v.y), z(z_) {}

    static constexpr Vector3 zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 one() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vector3 left() { return {-1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vector3 back() { return {0.0f, 0.0f, -1.0f}; }

    // Out-of-range indices clamp to the nearest component rather than reading past the struct.
    float& operator[](int i) { return i <= 0 ? x : (i == 1 ? y : z); }
    // Index -1 reads x and index 7 reads z.
    float operator[](int i) const { return i <= 0 ? x : (i == 1 ? y : z); }

    // Drops z, so converting back through the Vector2 constructor restores it only if the same z
    // is passed in.
    constexpr Vector2 ToVector2() const { return {x, y}; }

    // Cheaper than Magnitude when only comparing lengths; square the limit as well, so a limit of
    // 5 is tested against 25.
    float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    // Zero when the magnitude is 1e-5 or less.
    Vector3 Normalized() const;
    void Normalize() { *this = Normalized(); }
    static Vector3 Normalize(Vector3 v) { return v.Normalized(); }

    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Cross(right, up) == forward in this left-handed frame.
    static Vector3 Cross(Vector3 a, Vector3 b)
    {
        // Order matters: swapping a and b negates the result. Parallel vectors or a zero input
        // give zero, which is how Quaternion::LookRotation notices an up that lies along forward.
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b);
    // Unsigned angle in degrees; 0 when either vector is (nearly) zero.
    static float Angle(Vector3 from, Vector3 to);
    // Angle signed by which side of axis the rotation from "from" to "to" turns.
    static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
    // Part of v that lies along onNormal, which need not be unit length; zero when onNormal is too
    // short to give a direction.
    static Vector3 Project(Vector3 v, Vector3 onNormal);
    // Removes the part of v along planeNormal, leaving what lies in the plane through the origin.
    static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal);
    static Vector3 Reflect(Vector3 direction, Vector3 normal);
    static Vector3 ClampMagnitude(Vector3 v, float maxLength);
    // Lands exactly on target once it is within reach, so callers may compare with == to detect
    // arrival.
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
    static Vector3 Lerp(Vector3 a, Vector3 b, float t);
    // Does not limit t, so values below 0 or above 1 continue along the line beyond a or b.
    static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t);
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vector3 Min(Vector3 a, Vector3 b);
    static Vector3 Max(Vector3 a, Vector3 b);
    // Call once per step with the same currentVelocity variable, since it holds the motion between
    // calls; start it at zero for a start from rest. A smaller smoothTime reaches the target
    // sooner.
    static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime,
                              float maxSpeed, float deltaTime);
    static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime,
                              float deltaTime)
    {
        // Infinite maxSpeed makes the distance limit infinite as well, so the pull is never
        // shortened.
        return SmoothDamp(current, target, currentVelocity, smoothTime,
                          std::numeric_limits<float>::infinity(), deltaTime);
    }

    Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    // No check on s: dividing by zero gives infinity or NaN with IEEE floats, which then spreads
    // through later arithmetic. Normalized tests the length first for this reason.
    Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
};

inline Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
// Component-wise, same as Vector3::Scale.
inline Vector3 operator*(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
// Component-wise, so each component of b must be non-zero for a finite result.
inline Vector3 operator/(Vector3 a, Vector3 b) { return {a.x / b.x, a.y / b.y, a.z / b.z}; }
inline Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vector3 operator*(float s, Vector3 a) { return {a.x * s, a.y * s, a.z * s}; }
inline Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
// Exact comparison; compare Distance against a tolerance when approximate equality is meant.
inline bool operator==(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
// Defined through ==, so the two stay opposite even when a component is NaN.
inline bool operator!=(Vector3 a, Vector3 b) { return !(a == b); }

} // namespace Platform
