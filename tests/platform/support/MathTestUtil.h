/*
 * Tolerance checks for vectors, rotations and angles, returned as AssertionResult so that a failed
 * EXPECT_TRUE shows both values. The stream operators sit in namespace Platform because
 * argument-dependent lookup searches there, both for the messages built here and for GoogleTest's
 * own printing.
 */
#pragma once

#include <gtest/gtest.h>

#include <ostream>

#include "platform/math/Math.h"

namespace Platform {
inline std::ostream& operator<<(std::ostream& os, Vector3 v) { return os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
inline std::ostream& operator<<(std::ostream& os, Vector2 v) { return os << "(" << v.x << ", " << v.y << ")"; }
inline std::ostream& operator<<(std::ostream& os, Quaternion q)
{
    return os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}
} // namespace Platform

namespace MathTest {

// The tolerance bounds the distance between the two points, not each component: a difference of
// (1e-5, 1e-5, 0) is about 1.41e-5 long and fails at the default.
inline ::testing::AssertionResult Near(Platform::Vector3 actual, Platform::Vector3 expected, float tol = 1e-5f)
{
    if (Platform::Vector3::Distance(actual, expected) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is not within " << tol << " of " << expected;
}

inline ::testing::AssertionResult Near(Platform::Vector2 actual, Platform::Vector2 expected, float tol = 1e-5f)
{
    if (Platform::Vector2::Distance(actual, expected) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is not within " << tol << " of " << expected;
}

// Same rotation, comparing what they do to the basis (q and -q are equal here, and the check
// is finer than Quaternion::Angle, which reads anything under ~0.16 degrees as 0).
inline ::testing::AssertionResult SameRotation(Platform::Quaternion a, Platform::Quaternion b, float tol = 1e-4f)
{
    using Platform::Vector3;
    // A turn about one axis leaves that axis in place, so checking a single axis could miss a
    // difference.
    for (Vector3 axis : {Vector3::right(), Vector3::up(), Vector3::forward()}) {
        if (Vector3::Distance(a * axis, b * axis) > tol)
            return ::testing::AssertionFailure()
                   << a << " and " << b << " differ on " << axis << ": " << a * axis << " vs " << b * axis;
    }
    return ::testing::AssertionSuccess();
}

// Angles equal modulo 360.
inline ::testing::AssertionResult SameAngle(float actual, float expected, float tol = 1e-3f)
{
    // 359 and -1 count as equal here, where plain subtraction would give 360.
    if (std::fabs(Platform::Mathf::DeltaAngle(actual, expected)) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is not the angle " << expected;
}

} // namespace MathTest
