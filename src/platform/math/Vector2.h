/*
 * Two-component float vector used by value, with the arithmetic operators and small helpers inline
 * and the longer operations defined out of line. Most functions return a new vector; Normalize and
 * the compound operators change the object in place. Rect builds its corners, size and point tests
 * on this type, and Vector3 converts to and from it.
 */
#pragma once

#include <cmath>

namespace Platform {

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 one() { return {1.0f, 1.0f}; }
    static constexpr Vector2 up() { return {0.0f, 1.0f}; }
    static constexpr Vector2 down() { return {0.0f, -1.0f}; }
    static constexpr Vector2 left() { return {-1.0f, 0.0f}; }
    static constexpr Vector2 right() { return {1.0f, 0.0f}; }

    // Out-of-range indices clamp to the nearest component rather than reading past the struct.
    float& operator[](int i) { return i <= 0 ? x : y; }
    // Const overload returns a copy, so only the non-const one can be assigned through.
    float operator[](int i) const { return i <= 0 ? x : y; }

    // Saves the square root; compare it with a squared length, as ClampMagnitude does.
    float SqrMagnitude() const { return x * x + y * y; }
    float Magnitude() const { return std::sqrt(x * x + y * y); }
    // Zero when the magnitude is too small to divide by.
    Vector2 Normalized() const;
    // A vector too short to normalise becomes zero, not a unit vector, so callers that need a
    // direction must check for that.
    void Normalize() { *this = Normalized(); }

    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b);
    static Vector2 Lerp(Vector2 a, Vector2 b, float t);
    // A t outside 0 to 1 extrapolates: from (0, 0) to (10, 0), t = 1.5 gives (15, 0).
    static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t);
    static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta);
    static Vector2 ClampMagnitude(Vector2 v, float maxLength);
    static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    static Vector2 Min(Vector2 a, Vector2 b);
    static Vector2 Max(Vector2 a, Vector2 b);
    // Unsigned angle in degrees; 0 when either vector is (nearly) zero.
    static float Angle(Vector2 from, Vector2 to);
    // Positive when "to" is counter-clockwise from "from".
    static float SignedAngle(Vector2 from, Vector2 to);

    Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
    Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
    Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    Vector2& operator/=(float s) { x /= s; y /= s; return *this; }
};

inline Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
inline Vector2 operator*(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
// Neither division operator checks its divisor; a zero component gives infinity or NaN with IEEE
// floats.
inline Vector2 operator/(Vector2 a, Vector2 b) { return {a.x / b.x, a.y / b.y}; }
inline Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
inline Vector2 operator*(float s, Vector2 a) { return {a.x * s, a.y * s}; }
inline Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
// Exact comparison; use Approximately-style checks on the components for tolerance.
inline bool operator==(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }
// A NaN component makes a vector unequal even to itself.
inline bool operator!=(Vector2 a, Vector2 b) { return !(a == b); }

} // namespace Platform
