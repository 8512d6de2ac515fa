#pragma once

#include <cmath>
#include <limits>

namespace Platform::Mathf {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// Smallest positive float, as the engine we port from uses for "is it zero" checks.
inline constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
inline constexpr float Infinity = std::numeric_limits<float>::infinity();
inline constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

inline float Abs(float f) { return std::fabs(f); }
inline int Abs(int i) { return i < 0 ? -i : i; }
inline float Min(float a, float b) { return a < b ? a : b; }
inline float Max(float a, float b) { return a > b ? a : b; }
inline int Min(int a, int b) { return a < b ? a : b; }
inline int Max(int a, int b) { return a > b ? a : b; }
inline float Sqrt(float f) { return std::sqrt(f); }

inline float Clamp(float value, float min, float max)
{
    if (value < min) return min;
    if (value > max) return max;
    return value;
}
inline int Clamp(int value, int min, int max)
{
    if (value < min) return min;
    if (value > max) return max;
    return value;
}
inline float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

// 1 for zero, like the engine we port from (not 0 as std conventions would give).
inline float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

// Rounds half to even, as the engine we port from does (2.5 -> 2, 3.5 -> 4).
inline float Round(float f) { return std::nearbyint(f); }
inline float Floor(float f) { return std::floor(f); }
inline float Ceil(float f) { return std::ceil(f); }
int RoundToInt(float f);
int FloorToInt(float f);
int CeilToInt(float f);

// 0 when a == b instead of dividing by zero.
float InverseLerp(float a, float b, float value);
float MoveTowards(float current, float target, float maxDelta);
// Wraps t into [0, length].
float Repeat(float t, float length);
float PingPong(float t, float length);
// Shortest signed difference from current to target, in (-180, 180].
float DeltaAngle(float current, float target);
float LerpAngle(float a, float b, float t);
float MoveTowardsAngle(float current, float target, float maxDelta);
bool Approximately(float a, float b);
float SmoothStep(float from, float to, float t);

// Critically damped spring towards target; velocity is carried between calls by the caller.
float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                 float maxSpeed, float deltaTime);
float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                      float maxSpeed, float deltaTime);

} // namespace Platform::Mathf
