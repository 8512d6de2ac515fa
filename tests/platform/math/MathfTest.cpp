#include <gtest/gtest.h>

#include <climits>

#include "platform/math/Mathf.h"

using namespace Platform;

namespace {

struct AngleCase {
    float current, target, expected;
};

TEST(Mathf, DeltaAngleIsShortestSignedDifference)
{
    // Expected values worked by hand: wrap (target - current) into (-180, 180].
    const AngleCase cases[] = {
        {170.0f, -170.0f, 20.0f},   // crossing 180 forwards
        {-170.0f, 170.0f, -20.0f},  // and backwards
        {0.0f, 180.0f, 180.0f},     // exactly half a turn stays +180
        {0.0f, -180.0f, 180.0f},    // -180 maps to +180, never -180
        {10.0f, 370.0f, 0.0f},      // whole turns vanish
        {0.0f, 190.0f, -170.0f},
        {350.0f, 10.0f, 20.0f},
        {720.0f, 45.0f, 45.0f},
    };
    for (const AngleCase& c : cases)
        EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.expected, 1e-4f) << c.current << " -> " << c.target;
}

TEST(Mathf, LerpAngleGoesTheShortWay)
{
    EXPECT_NEAR(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f, 1e-4f);  // 350 + 20 * 0.5, not 180
    EXPECT_NEAR(Mathf::LerpAngle(10.0f, 350.0f, 0.25f), 5.0f, 1e-4f);   // 10 - 20 * 0.25
    EXPECT_NEAR(Mathf::LerpAngle(0.0f, 90.0f, 2.0f), 90.0f, 1e-4f);     // t is clamped
}

TEST(Mathf, RepeatAndPingPong)
{
    EXPECT_NEAR(Mathf::Repeat(7.0f, 3.0f), 1.0f, 1e-6f);
    EXPECT_NEAR(Mathf::Repeat(-1.0f, 3.0f), 2.0f, 1e-6f);  // wraps negatives up, unlike fmod
    EXPECT_NEAR(Mathf::PingPong(1.5f, 2.0f), 1.5f, 1e-6f);
    EXPECT_NEAR(Mathf::PingPong(3.0f, 2.0f), 1.0f, 1e-6f);  // 2 - |3 - 2|
    EXPECT_NEAR(Mathf::PingPong(5.0f, 2.0f), 1.0f, 1e-6f);  // Repeat(5, 4) = 1
    EXPECT_EQ(Mathf::Repeat(5.0f, 0.0f), 0.0f);             // no NaN from a zero length
}

TEST(Mathf, LerpsAndClamps)
{
    EXPECT_EQ(Mathf::Lerp(10.0f, 20.0f, 0.25f), 12.5f);
    EXPECT_EQ(Mathf::Lerp(10.0f, 20.0f, 1.5f), 20.0f);
    EXPECT_EQ(Mathf::Lerp(10.0f, 20.0f, -1.0f), 10.0f);
    EXPECT_EQ(Mathf::LerpUnclamped(10.0f, 20.0f, 1.5f), 25.0f);
    EXPECT_EQ(Mathf::InverseLerp(10.0f, 20.0f, 15.0f), 0.5f);
    EXPECT_EQ(Mathf::InverseLerp(10.0f, 20.0f, 25.0f), 1.0f);
    EXPECT_EQ(Mathf::InverseLerp(20.0f, 10.0f, 12.0f), 0.8f);
    EXPECT_EQ(Mathf::InverseLerp(5.0f, 5.0f, 5.0f), 0.0f);
    EXPECT_EQ(Mathf::Clamp01(1.5f), 1.0f);
    EXPECT_EQ(Mathf::Clamp(-3, 0, 10), 0);
    EXPECT_EQ(Mathf::Clamp(4.0f, 0.0f, 3.0f), 3.0f);
}

TEST(Mathf, MoveTowardsNeverOvershoots)
{
    EXPECT_EQ(Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    EXPECT_EQ(Mathf::MoveTowards(0.0f, 10.0f, 30.0f), 10.0f);
    EXPECT_EQ(Mathf::MoveTowards(5.0f, 0.0f, 2.0f), 3.0f);
    EXPECT_NEAR(Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f, 1e-4f);  // turns through 0
}

TEST(Mathf, SignRoundingAndSmoothStep)
{
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-2.0f), -1.0f);
    // Half-way values round to even.
    EXPECT_EQ(Mathf::RoundToInt(2.5f), 2);
    EXPECT_EQ(Mathf::RoundToInt(3.5f), 4);
    EXPECT_EQ(Mathf::RoundToInt(-2.5f), -2);
    EXPECT_EQ(Mathf::RoundToInt(2.6f), 3);
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
    EXPECT_EQ(Mathf::RoundToInt(Mathf::Infinity), INT_MAX);  // saturates instead of UB
    EXPECT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.5f), 5.0f);
    // 3t^2 - 2t^3 at t = 0.25: 0.1875 - 0.03125.
    EXPECT_NEAR(Mathf::SmoothStep(0.0f, 1.0f, 0.25f), 0.15625f, 1e-6f);
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
}

TEST(Mathf, SmoothDampFirstStepMatchesHandComputation)
{
    // smoothTime 1, dt 0.1: omega = 2, x = 0.2, exp = 1 / (1 + 0.2 + 0.0192 + 0.00188) = 0.818947.
    // change = -10, temp = (0 + 2 * -10) * 0.1 = -2.
    // velocity = (0 - 2 * -2) * exp = 3.275788; output = 10 + (-10 - 2) * exp = 0.172635.
    float velocity = 0.0f;
    const float out = Mathf::SmoothDamp(0.0f, 10.0f, velocity, 1.0f, Mathf::Infinity, 0.1f);
    EXPECT_NEAR(out, 0.172635f, 1e-4f);
    EXPECT_NEAR(velocity, 3.275788f, 1e-4f);
}

TEST(Mathf, SmoothDampConvergesWithoutOvershoot)
{
    float value = 0.0f, velocity = 0.0f, previous = 0.0f;
    for (int i = 0; i < 200; ++i) {
        value = Mathf::SmoothDamp(value, 10.0f, velocity, 0.3f, Mathf::Infinity, 0.02f);
        ASSERT_GE(value, previous) << "step " << i;
        ASSERT_LE(value, 10.0f) << "step " << i;
        previous = value;
    }
    EXPECT_NEAR(value, 10.0f, 1e-3f);
    EXPECT_NEAR(velocity, 0.0f, 1e-2f);
}

TEST(Mathf, SmoothDampRespectsMaxSpeed)
{
    // At steady state the spring trails the goal by maxSpeed * smoothTime and moves at maxSpeed,
    // so 2 s at maxSpeed 1 covers at most 2 units.
    float value = 0.0f, velocity = 0.0f;
    for (int i = 0; i < 100; ++i) value = Mathf::SmoothDamp(value, 100.0f, velocity, 0.3f, 1.0f, 0.02f);
    EXPECT_GT(value, 1.0f);
    EXPECT_LT(value, 2.0f);
    EXPECT_NEAR(velocity, 1.0f, 0.05f);
}

TEST(Mathf, SmoothDampIgnoresNonPositiveDeltaTime)
{
    float velocity = 5.0f;
    EXPECT_EQ(Mathf::SmoothDamp(3.0f, 10.0f, velocity, 0.3f, Mathf::Infinity, 0.0f), 3.0f);
    EXPECT_EQ(velocity, 5.0f);
}

TEST(Mathf, SmoothDampAngleCrossesZero)
{
    // From 350 towards 10 the short way is upwards through 360.
    float angle = 350.0f, velocity = 0.0f;
    for (int i = 0; i < 300; ++i) angle = Mathf::SmoothDampAngle(angle, 10.0f, velocity, 0.2f, Mathf::Infinity, 0.02f);
    EXPECT_NEAR(Mathf::DeltaAngle(angle, 10.0f), 0.0f, 1e-2f);
    EXPECT_GT(angle, 350.0f);  // went up through 360 rather than down through 180
}

} // namespace
