#include "platform/support/MathTestUtil.h"

#include <cmath>

using namespace Platform;
using MathTest::Near;
using MathTest::SameAngle;
using MathTest::SameRotation;

namespace {

constexpr float kSqrtHalf = 0.70710678f;

struct RotateCase {
    Vector3 euler;
    Vector3 input;
    Vector3 expected;
};

TEST(Quaternion, EulerRotatesLikeTheEngine)
{
    // Worked by hand; Z applies first, then X, then Y.
    const RotateCase cases[] = {
        {{0, 90, 0}, Vector3::forward(), Vector3::right()},   // yaw right
        {{0, -90, 0}, Vector3::forward(), Vector3::left()},
        {{90, 0, 0}, Vector3::forward(), Vector3::down()},    // pitch nose down
        {{90, 0, 0}, Vector3::up(), Vector3::forward()},
        {{0, 0, 90}, Vector3::right(), Vector3::up()},        // roll
        {{0, 180, 0}, Vector3::forward(), Vector3::back()},
        // Order: X then Y takes forward to down and yaw leaves it; the other order would give right.
        {{90, 90, 0}, Vector3::forward(), Vector3::down()},
        // Z then X: right -> up -> forward; X first would leave right and then roll it up.
        {{90, 0, 90}, Vector3::right(), Vector3::forward()},
        // Z then Y: right -> up, yaw keeps up; Y first would turn right to back.
        {{0, 90, 90}, Vector3::right(), Vector3::up()},
        // Heading 45 degrees: (sin45, 0, cos45).
        {{0, 45, 0}, Vector3::forward(), {kSqrtHalf, 0, kSqrtHalf}},
    };
    for (const RotateCase& c : cases)
        EXPECT_TRUE(Near(Quaternion::Euler(c.euler) * c.input, c.expected)) << "euler " << c.euler;
}

TEST(Quaternion, EulerMatchesComposedAxisRotations)
{
    const Quaternion composed = Quaternion::AngleAxis(-40, Vector3::up()) * Quaternion::AngleAxis(25, Vector3::right()) *
                                Quaternion::AngleAxis(70, Vector3::forward());
    EXPECT_TRUE(SameRotation(Quaternion::Euler(25, -40, 70), composed));
    // The heading of Euler(0, y, 0) * forward is atan2(x, z) = y.
    const Vector3 f = Quaternion::Euler(0, 30, 0) * Vector3::forward();
    EXPECT_NEAR(std::atan2(f.x, f.z) * Mathf::Rad2Deg, 30.0f, 1e-4f);
}

struct EulerCase {
    Vector3 in;
    Vector3 expected;  // canonical angles, each in [0, 360)
};

TEST(Quaternion, EulerAnglesGivesCanonicalAngles)
{
    const EulerCase cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{30, 45, 60}, {30, 45, 60}},
        {{-30, 0, 0}, {330, 0, 0}},
        {{0, -90, 0}, {0, 270, 0}},
        {{0, 0, -10}, {0, 0, 350}},
        // Pitch past vertical flips: Ry(180) Rx(60) Rz(180) == Rx(120).
        {{120, 0, 0}, {60, 180, 180}},
        {{180, 0, 0}, {0, 180, 180}},
        // Poles: yaw and roll share an axis; at pitch +90 only yaw - roll is observable, at -90 yaw + roll.
        {{90, 30, 0}, {90, 30, 0}},
        {{90, 30, 20}, {90, 10, 0}},
        {{-90, 30, 20}, {270, 50, 0}},
    };
    for (const EulerCase& c : cases) {
        const Vector3 e = Quaternion::Euler(c.in).EulerAngles();
        EXPECT_TRUE(SameAngle(e.x, c.expected.x, 2e-3f)) << "in " << c.in << " got " << e;
        EXPECT_TRUE(SameAngle(e.y, c.expected.y, 2e-3f)) << "in " << c.in << " got " << e;
        EXPECT_TRUE(SameAngle(e.z, c.expected.z, 2e-3f)) << "in " << c.in << " got " << e;
    }
}

TEST(Quaternion, EulerAnglesRoundTripsIncludingNearPoles)
{
    const Vector3 cases[] = {
        {0, 0, 0},      {10, 20, 30},    {-45, 135, -170}, {89, 10, 20},    {89.9f, 10, 20},
        {89.99f, -50, 5}, {90, 0, 0},    {90, 45, 45},     {-89.9f, 200, 30}, {-90, 10, -10},
        {270, 359, 1},  {179, 1, 359},   {45, 45, 45},     {300, 720, -360}, {0.01f, 0.01f, 0.01f},
    };
    for (const Vector3& in : cases) {
        const Quaternion q = Quaternion::Euler(in);
        const Vector3 e = q.EulerAngles();
        for (float a : {e.x, e.y, e.z}) {
            EXPECT_GE(a, 0.0f) << in;
            EXPECT_LT(a, 360.0f) << in;
        }
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q, 2e-4f)) << "in " << in << " euler " << e;
    }
}

TEST(Quaternion, AngleAxis)
{
    const Quaternion q = Quaternion::AngleAxis(90, Vector3::up());
    EXPECT_NEAR(q.y, kSqrtHalf, 1e-6f);  // (axis * sin 45, cos 45)
    EXPECT_NEAR(q.w, kSqrtHalf, 1e-6f);
    EXPECT_TRUE(SameRotation(Quaternion::AngleAxis(90, {0, 2, 0}), q));  // axis length does not matter
    EXPECT_EQ(Quaternion::AngleAxis(90, Vector3::zero()), Quaternion::Identity());
    float angle = 0;
    Vector3 axis;
    Quaternion::AngleAxis(60, {0, 0, -1}).ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 60.0f, 1e-3f);
    EXPECT_TRUE(Near(axis, Vector3::back()));
}

TEST(Quaternion, LookRotation)
{
    // Forward along (1,0,1) is a heading of 45 degrees, level.
    const Vector3 e = Quaternion::LookRotation({1, 0, 1}).EulerAngles();
    EXPECT_TRUE(SameAngle(e.x, 0)) << e;
    EXPECT_TRUE(SameAngle(e.y, 45)) << e;
    EXPECT_TRUE(SameAngle(e.z, 0)) << e;

    // Looking down a 30 degree descent: pitch +30 (nose down is positive X).
    const Quaternion down30 = Quaternion::LookRotation({0, -0.5f, 0.8660254f});
    EXPECT_TRUE(SameRotation(down30, Quaternion::Euler(30, 0, 0)));

    // Up = +X rolls the local up onto +X: right = up x forward = (0,-1,0), which is roll 270.
    const Quaternion rolled = Quaternion::LookRotation(Vector3::forward(), Vector3::right());
    EXPECT_TRUE(Near(rolled * Vector3::up(), Vector3::right()));
    EXPECT_TRUE(SameRotation(rolled, Quaternion::Euler(0, 0, 270)));

    // An up that is not perpendicular only picks the roll.
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::forward(), {0, 1, 1}), Quaternion::Identity()));
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::Identity());

    // Forward parallel to up still faces forward: straight up is pitch 270.
    const Quaternion straightUp = Quaternion::LookRotation(Vector3::up());
    EXPECT_TRUE(Near(straightUp * Vector3::forward(), Vector3::up()));
    EXPECT_TRUE(SameRotation(straightUp, Quaternion::Euler(270, 0, 0)));
}

TEST(Quaternion, LookRotationFacesArbitraryDirections)
{
    const Vector3 dirs[] = {{1, 2, 3}, {-4, 0.5f, -1}, {0, -1, -0.01f}, {0.3f, 0, -5}};
    for (const Vector3& d : dirs) {
        const Quaternion q = Quaternion::LookRotation(d);
        EXPECT_TRUE(Near(q * Vector3::forward(), d.Normalized(), 1e-5f)) << d;
        EXPECT_NEAR((q * Vector3::right()).y, 0.0f, 1e-5f) << "right stays level for " << d;
        EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
    }
}

TEST(Quaternion, FromToRotation)
{
    // A ground rising 30 degrees towards +Z has normal (0, cos30, -sin30); tilting up onto it is pitch -30.
    const Vector3 normal{0, 0.8660254f, -0.5f};
    const Quaternion tilt = Quaternion::FromToRotation(Vector3::up(), normal);
    EXPECT_TRUE(Near(tilt * Vector3::up(), normal));
    EXPECT_TRUE(Near(tilt * Vector3::forward(), {0, 0.5f, 0.8660254f}));  // forward now climbs the slope
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), tilt), 30.0f, 1e-2f);
    const Vector3 e = tilt.EulerAngles();
    EXPECT_TRUE(SameAngle(e.x, 330)) << e;
    EXPECT_TRUE(SameAngle(e.y, 0)) << e;
    EXPECT_TRUE(SameAngle(e.z, 0)) << e;

    // Scaled inputs give the same rotation.
    EXPECT_TRUE(SameRotation(Quaternion::FromToRotation({0, 3, 0}, normal * 4.0f), tilt));
}

TEST(Quaternion, FromToRotationHandlesDegenerateVectors)
{
    const Vector3 pairs[][2] = {
        {Vector3::up(), Vector3::down()},
        {Vector3::forward(), Vector3::back()},
        {Vector3::right(), Vector3::left()},
        {{1, 1, 1}, {-2, -2, -2}},
    };
    for (const auto& p : pairs) {
        const Quaternion q = Quaternion::FromToRotation(p[0], p[1]);
        EXPECT_TRUE(Near(q * p[0].Normalized(), p[1].Normalized())) << p[0] << " -> " << p[1];
        EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), q), 180.0f, 1e-2f);
    }
    EXPECT_EQ(Quaternion::FromToRotation(Vector3::up(), Vector3::up() * 5.0f), Quaternion::Identity());
    EXPECT_EQ(Quaternion::FromToRotation(Vector3::zero(), Vector3::up()), Quaternion::Identity());
}

TEST(Quaternion, AngleBetweenRotations)
{
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 10, 0), Quaternion::Euler(0, 350, 0)), 20.0f, 1e-2f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 30, 0), Quaternion::Euler(0, 100, 0)), 70.0f, 1e-2f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::Euler(90, 0, 0)), 90.0f, 1e-2f);
    // q and -q are the same rotation.
    const Quaternion q = Quaternion::Euler(10, 20, 30);
    EXPECT_EQ(Quaternion::Angle(q, {-q.x, -q.y, -q.z, -q.w}), 0.0f);
    // Under the dot threshold the engine reports exactly 0.
    EXPECT_EQ(Quaternion::Angle(Quaternion::Identity(), Quaternion::Euler(0, 0.05f, 0)), 0.0f);
}

TEST(Quaternion, InverseAndComposition)
{
    const Quaternion yaw = Quaternion::Euler(0, 90, 0);
    EXPECT_TRUE(Near(Quaternion::Inverse(yaw) * Vector3::right(), Vector3::forward()));
    const Quaternion q = Quaternion::Euler(12, -70, 33);
    EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::Identity()));
    // (a * b) * v == a * (b * v): the right-hand rotation applies first.
    const Quaternion pitch = Quaternion::Euler(90, 0, 0);
    EXPECT_TRUE(Near((yaw * pitch) * Vector3::forward(), Vector3::down()));
    EXPECT_TRUE(Near((pitch * yaw) * Vector3::forward(), Vector3::right()));
    EXPECT_EQ(Quaternion::Normalize({0, 0, 0, 0}), Quaternion::Identity());
    EXPECT_EQ(Quaternion::Inverse({0, 0, 0, 0}), Quaternion::Identity());
    const Quaternion n = Quaternion(0, 2, 0, 2).Normalized();
    EXPECT_NEAR(n.y, kSqrtHalf, 1e-6f);
    EXPECT_EQ(Quaternion(), Quaternion::Identity());
}

TEST(Quaternion, SlerpAndLerp)
{
    const Quaternion a = Quaternion::Identity();
    const Quaternion b = Quaternion::Euler(0, 90, 0);
    // Midpoint of a 90 degree yaw is a 45 degree yaw.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 1.0f / 3.0f), Quaternion::Euler(0, 30, 0)));
    // The negated end is the same rotation; still the short 45 degree way, not 135.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, {-b.x, -b.y, -b.z, -b.w}, 0.5f), Quaternion::Euler(0, 45, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 2.0f), b));  // clamped
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(a, b, 2.0f), Quaternion::Euler(0, 180, 0)));

    // Lerp between yaw 10 and yaw 350 crosses 0, not 180.
    const Quaternion mid = Quaternion::Lerp(Quaternion::Euler(0, 10, 0), Quaternion::Euler(0, 350, 0), 0.5f);
    EXPECT_TRUE(SameRotation(mid, Quaternion::Identity()));
    EXPECT_NEAR(Quaternion::Dot(mid, mid), 1.0f, 1e-5f);
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, 5.0f), b));
    // Symmetric blend of symmetric rotations lands on the bisector even without slerp.
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0)));
}

TEST(Quaternion, RotateTowards)
{
    const Quaternion target = Quaternion::Euler(0, 90, 0);
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(Quaternion::Identity(), target, 30.0f), Quaternion::Euler(0, 30, 0)));
    EXPECT_EQ(Quaternion::RotateTowards(Quaternion::Identity(), target, 200.0f), target);
    EXPECT_EQ(Quaternion::RotateTowards(target, target, 5.0f), target);
}

} // namespace
