/*
 * Checks the 2D and 3D vector types against numbers small enough to work out by hand. Exact
 * comparison is used where the expected value should come out equal under the type's own
 * operators, and Near or EXPECT_NEAR where rounding may show. Besides plain arithmetic, the cases
 * pin down the edges callers lean on: tiny or zero input, interpolation past the end, indices out
 * of range. The last two tests drive SmoothDamp, which keeps its state in a velocity the caller
 * passes back in on each step.
 */
#include "platform/support/MathTestUtil.h"

using namespace Platform;
using MathTest::Near;

namespace {

TEST(Vector2, BasicArithmetic)
{
    const Vector2 a{3.0f, 4.0f};
    EXPECT_EQ(a.Magnitude(), 5.0f);
    EXPECT_EQ(a.SqrMagnitude(), 25.0f);
    EXPECT_TRUE(Near(a.Normalized(), {0.6f, 0.8f}));
    EXPECT_EQ(Vector2(1e-6f, 0.0f).Normalized(), Vector2::zero());
    EXPECT_EQ(a + Vector2(1, 2), Vector2(4, 6));
    EXPECT_EQ(a - Vector2(1, 2), Vector2(2, 2));
    EXPECT_EQ(a * Vector2(2, 3), Vector2(6, 12));
    EXPECT_EQ(a / 2.0f, Vector2(1.5f, 2.0f));
    EXPECT_EQ(2.0f * a, Vector2(6, 8));
    // Equality must still tell apart components that differ by 0.0001.
    EXPECT_NE(a, Vector2(3.0f, 4.0001f));
    EXPECT_EQ(Vector2::Dot(a, {-4.0f, 3.0f}), 0.0f);
    EXPECT_EQ(Vector2::Distance({0, 0}, a), 5.0f);
    EXPECT_EQ(Vector2::Lerp({0, 0}, {10, 20}, 0.5f), Vector2(5, 10));
    // Lerp holds its factor at 1, so 3 gives the end point and not (30, 60).
    EXPECT_EQ(Vector2::Lerp({0, 0}, {10, 20}, 3.0f), Vector2(10, 20));
    EXPECT_EQ(a[0], 3.0f);
    EXPECT_EQ(a[1], 4.0f);
    // In 2D the counter-clockwise turn is the positive one.
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::right(), Vector2::up()), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::up(), Vector2::right()), -90.0f, 1e-4f);
}

TEST(Vector3, CrossFollowsLeftHandedAxes)
{
    // The three products form a cycle; swapping the operands of one would flip its sign.
    EXPECT_EQ(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward());
    EXPECT_EQ(Vector3::Cross(Vector3::up(), Vector3::forward()), Vector3::right());
    EXPECT_EQ(Vector3::Cross(Vector3::forward(), Vector3::right()), Vector3::up());
    // (1,2,3) x (4,5,6) = (2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*4)
    EXPECT_EQ(Vector3::Cross({1, 2, 3}, {4, 5, 6}), Vector3(-3, 6, -3));
}

TEST(Vector3, NormalizeAndMagnitude)
{
    EXPECT_TRUE(Near(Vector3(0, 3, 4).Normalized(), {0, 0.6f, 0.8f}));
    EXPECT_EQ(Vector3(1e-6f, 0, 0).Normalized(), Vector3::zero());  // under 1e-5 reads as zero
    EXPECT_EQ(Vector3::Normalize(Vector3::zero()), Vector3::zero());
    // The member form changes v in place, while the static form above returns its result.
    Vector3 v{0, 0, 2};
    v.Normalize();
    EXPECT_EQ(v, Vector3::forward());
    EXPECT_EQ(Vector3::Distance({1, 2, 3}, {4, 6, 3}), 5.0f);  // 3-4-5 triangle
}

// One row of the angle table; expected is in degrees and carries no sign.
struct AngleCase {
    Vector3 a, b;
    float expected;
};

TEST(Vector3, Angle)
{
    const AngleCase cases[] = {
        {Vector3::forward(), Vector3::right(), 90.0f},
        {Vector3::forward(), Vector3::back(), 180.0f},
        {{1, 0, 0}, {1, 1, 0}, 45.0f},
        {{2, 0, 0}, {5, 0, 0}, 0.0f},
        {Vector3::zero(), Vector3::up(), 0.0f},  // degenerate input reads as 0
        {{1, 0, 0}, {1, 0, 1.7320508f}, 60.0f},  // tan(60) = sqrt(3)
    };
    // The vectors are printed because all rows share this one assertion.
    for (const AngleCase& c : cases) EXPECT_NEAR(Vector3::Angle(c.a, c.b), c.expected, 1e-3f) << c.a << " " << c.b;
    // The third argument is the axis that decides the sign: forward x right is up, hence +90, and
    // left gives -90.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90.0f, 1e-3f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::left(), Vector3::up()), -90.0f, 1e-3f);
}

TEST(Vector3, ProjectionsAndClamping)
{
    // The axis need not have unit length: dot 10 over squared length 25 is 0.4, and 0.4 * (0, 5,
    // 0) is (0, 2, 0).
    EXPECT_TRUE(Near(Vector3::Project({1, 2, 3}, {0, 5, 0}), {0, 2, 0}));
    EXPECT_TRUE(Near(Vector3::ProjectOnPlane({1, 2, 3}, {0, 5, 0}), {1, 0, 3}));
    // With a zero axis the projection is zero and the plane part is the whole input, so the two
    // still add up to it.
    EXPECT_EQ(Vector3::Project({1, 2, 3}, Vector3::zero()), Vector3::zero());
    EXPECT_EQ(Vector3::ProjectOnPlane({1, 2, 3}, Vector3::zero()), Vector3(1, 2, 3));
    EXPECT_TRUE(Near(Vector3::Reflect({1, -1, 0}, Vector3::up()), {1, 1, 0}));
    // (3,4,0) has length 5; clamped to 2 it keeps direction (0.6, 0.8).
    EXPECT_TRUE(Near(Vector3::ClampMagnitude({3, 4, 0}, 2.0f), {1.2f, 1.6f, 0}));
    EXPECT_EQ(Vector3::ClampMagnitude({3, 4, 0}, 6.0f), Vector3(3, 4, 0));
    EXPECT_TRUE(Near(Vector3::MoveTowards(Vector3::zero(), {10, 0, 0}, 3.0f), {3, 0, 0}));
    // A step of 30 is longer than the distance of 10, so the result stops on the target.
    EXPECT_EQ(Vector3::MoveTowards(Vector3::zero(), {10, 0, 0}, 30.0f), Vector3(10, 0, 0));
    EXPECT_EQ(Vector3::Lerp({0, 0, 0}, {2, 4, 6}, 0.5f), Vector3(1, 2, 3));
    EXPECT_EQ(Vector3::Lerp({0, 0, 0}, {2, 4, 6}, 2.0f), Vector3(2, 4, 6));
    EXPECT_EQ(Vector3::LerpUnclamped({0, 0, 0}, {2, 4, 6}, 2.0f), Vector3(4, 8, 12));
    EXPECT_EQ(Vector3::Scale({1, 2, 3}, {4, 5, 6}), Vector3(4, 10, 18));
    EXPECT_EQ(Vector3::Min({1, 5, 3}, {4, 2, 6}), Vector3(1, 2, 3));
    EXPECT_EQ(Vector3::Max({1, 5, 3}, {4, 2, 6}), Vector3(4, 5, 6));
}

TEST(Vector3, IndexingClampsOutOfRange)
{
    Vector3 v{1, 2, 3};
    EXPECT_EQ(v[0], 1.0f);
    EXPECT_EQ(v[1], 2.0f);
    EXPECT_EQ(v[2], 3.0f);
    EXPECT_EQ(v[7], 3.0f);
    EXPECT_EQ(v[-1], 1.0f);
    // The index operator yields a reference, so the write lands in y.
    v[1] = 9.0f;
    EXPECT_EQ(v.y, 9.0f);
}

TEST(Vector3, SmoothDampStepMatchesScalarVersion)
{
    // Same numbers as the scalar hand computation, along a diagonal: distance 10 along (0.6, 0, 0.8).
    Vector3 velocity;
    // dir has unit length (0.36 + 0.64), so the scalar position and speed only need scaling by it.
    const Vector3 dir{0.6f, 0.0f, 0.8f};
    const Vector3 out = Vector3::SmoothDamp(Vector3::zero(), dir * 10.0f, velocity, 1.0f, Mathf::Infinity, 0.1f);
    EXPECT_TRUE(Near(out, dir * 0.172635f, 1e-4f));
    EXPECT_TRUE(Near(velocity, dir * 3.275788f, 1e-4f));
}

TEST(Vector3, SmoothDampConvergesAndCapsSpeed)
{
    Vector3 pos, velocity;
    const Vector3 goal{3, -2, 6};  // length 7
    float previousDistance = Vector3::Distance(pos, goal);
    for (int i = 0; i < 300; ++i) {
        pos = Vector3::SmoothDamp(pos, goal, velocity, 0.25f, Mathf::Infinity, 0.02f);
        const float d = Vector3::Distance(pos, goal);
        // Each step may not move away from the goal, which also rules out overshoot; 1e-6 leaves
        // room for rounding.
        ASSERT_LE(d, previousDistance + 1e-6f) << "step " << i;
        previousDistance = d;
    }
    EXPECT_TRUE(Near(pos, goal, 1e-3f));

    Vector3 capped, cappedVelocity;
    for (int i = 0; i < 50; ++i)  // 1 s at maxSpeed 2 covers under 2 units
        capped = Vector3::SmoothDamp(capped, {100, 0, 0}, cappedVelocity, 0.3f, 2.0f, 0.02f);
    EXPECT_LT(capped.Magnitude(), 2.0f);
    // The lower bound keeps a body that hardly moves from passing the cap check.
    EXPECT_GT(capped.Magnitude(), 0.5f);
}

} // namespace
