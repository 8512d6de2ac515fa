/*
 * Works out the longer 2D vector operations: normalising, interpolation, stepping, length limits
 * and angles. No state is kept between calls. Lerp only clamps t before handing over to
 * LerpUnclamped, and SignedAngle puts a sign on the result of Angle.
 */
#include "platform/math/Vector2.h"

#include "platform/math/Elementary.h"
#include "platform/math/Mathf.h"

namespace Platform {

Vector2 Vector2::Normalized() const
{
    const float mag = Magnitude();
    if (mag > 1e-5f) return *this / mag;
    return zero();
}

float Vector2::Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }

Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector2 Vector2::LerpUnclamped(Vector2 a, Vector2 b, float t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta)
{
    const Vector2 to = target - current;
    const float sqDist = to.SqrMagnitude();
    // Squaring loses the sign of the step, so a negative step is kept out of the snap test and
    // moves away from target. From (0, 0) to (3, 4), a step of 5 returns target and a step of 2
    // gives (1.2, 1.6).
    if (sqDist == 0.0f || (maxDistanceDelta >= 0.0f && sqDist <= maxDistanceDelta * maxDistanceDelta))
        return target;
    return current + to / std::sqrt(sqDist) * maxDistanceDelta;
}

Vector2 Vector2::ClampMagnitude(Vector2 v, float maxLength)
{
    const float sq = v.SqrMagnitude();
    if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
    return v;
}

Vector2 Vector2::Min(Vector2 a, Vector2 b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)}; }
Vector2 Vector2::Max(Vector2 a, Vector2 b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)}; }

float Vector2::Angle(Vector2 from, Vector2 to)
{
    const float denominator = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    if (denominator < 1e-15f) return 0.0f;
    // Rounding can push the cosine of parallel vectors just past 1, outside the domain of acos.
    const float dot = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return Mathf::Acos(dot) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(Vector2 from, Vector2 to)
{
    const float sign = Mathf::Sign(from.x * to.y - from.y * to.x);
    return Angle(from, to) * sign;
}

} // namespace Platform
