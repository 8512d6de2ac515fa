/*
 * A small four-float value type with componentwise arithmetic, a dot product and indexed access.
 * ToVector3 simply drops w and does not divide by it, so code that needs the homogeneous divide
 * must do it first.
 */
#pragma once

#include "platform/math/Vector3.h"

namespace Platform {

// Homogeneous coordinates for Matrix4x4; deliberately minimal.
struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr Vector4(Vector3 v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}

    constexpr Vector3 ToVector3() const { return {x, y, z}; }
    static float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

    // Out-of-range indices clamp to the nearest end instead of failing: -1 gives x and 7 gives w.
    float& operator[](int i) { return i <= 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    float operator[](int i) const { return i <= 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
};

inline Vector4 operator+(Vector4 a, Vector4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
inline Vector4 operator-(Vector4 a, Vector4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
inline Vector4 operator*(Vector4 a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
inline Vector4 operator*(float s, Vector4 a) { return a * s; }
inline Vector4 operator/(Vector4 a, float s) { return {a.x / s, a.y / s, a.z / s, a.w / s}; }
// Exact comparison without a tolerance; a NaN component makes a vector unequal even to itself.
inline bool operator==(Vector4 a, Vector4 b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
inline bool operator!=(Vector4 a, Vector4 b) { return !(a == b); }

} // namespace Platform
