/*
 * Scalar helpers for rounding, interpolation, wrapping and smoothing. The angle functions work in
 * degrees and build on each other: Repeat wraps a difference, DeltaAngle makes it the shortest
 * signed turn, and the other angle functions step along that turn. Nothing is kept between calls
 * except the velocity the caller passes to the damping functions.
 */
#include "platform/math/Mathf.h"

#include <climits>

namespace Platform::Mathf {

namespace {
// Float to int without undefined behaviour on NaN or out-of-range values.
int SaturateToInt(float f)
{
    if (std::isnan(f)) return 0;
    // INT_MAX becomes 2^31 as a float, so >= is needed: 2^31 itself does not fit an int.
    if (f >= static_cast<float>(INT_MAX)) return INT_MAX;
    if (f <= static_cast<float>(INT_MIN)) return INT_MIN;
    return static_cast<int>(f);
}
} // namespace

int RoundToInt(float f) { return SaturateToInt(Round(f)); }
int FloorToInt(float f) { return SaturateToInt(std::floor(f)); }
int CeilToInt(float f) { return SaturateToInt(std::ceil(f)); }

float InverseLerp(float a, float b, float value)
{
    if (a != b) return Clamp01((value - a) / (b - a));
    return 0.0f;
}

float MoveTowards(float current, float target, float maxDelta)
{
    // Landing on target here prevents overshoot; a negative maxDelta fails this test and moves
    // away from target.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float Repeat(float t, float length)
{
    if (length == 0.0f) return 0.0f;
    // floor wraps negative t upwards: t = -30 with length 360 gives -30 + 360 = 330. The clamp
    // catches rounding past either end.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float PingPong(float t, float length)
{
    t = Repeat(t, length * 2.0f);
    // With length 3, t = 4 stays 4 in the wrap to 6 and comes back as 3 - |4 - 3| = 2.
    return length - std::fabs(t - length);
}

float DeltaAngle(float current, float target)
{
    float delta = Repeat(target - current, 360.0f);
    // From 350 to 10 the wrapped difference is 20; from 10 to 350 it is 340, which becomes -20.
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float LerpAngle(float a, float b, float t)
{
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float MoveTowardsAngle(float current, float target, float maxDelta)
{
    const float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

bool Approximately(float a, float b)
{
    return std::fabs(b - a) < Max(0.000001f * Max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

float SmoothStep(float from, float to, float t)
{
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                 float maxSpeed, float deltaTime)
{
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Cheap approximation of exp(-x), good for the small x of a frame step.
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float originalTo = target;

    const float maxChange = maxSpeed * smoothTime;
    // Limiting the distance still to cover is what limits the speed; target then moves to match
    // the shortened distance.
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;

    const float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;

    // Never overshoot the original target.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        currentVelocity = (output - originalTo) / deltaTime;
    }
    return output;
}

float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                      float maxSpeed, float deltaTime)
{
    // Moves target to the equivalent angle nearest current: from 350, a target of 10 becomes 370,
    // so the damping crosses 360 instead of turning back.
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

} // namespace Platform::Mathf
