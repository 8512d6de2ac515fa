#include "platform/physics/SphereBoxContact.h"

#include <cmath>

#include "platform/support/PhysicsFixture.h"

namespace {
using namespace PhysicsTesting;
using Platform::PhysicsDetail::SphereBoxClosest;

// A unit-half-extent box with edges rounded by 0.1, a ball of radius 0.5.
TEST(SphereBoxClosestTest, FacesEdgesCornersAndInsideAgainstTheRoundedBox) {
    const Vector3 half(1, 1, 1);
    const float margin = 0.1f, radius = 0.5f;
    const float r2 = std::sqrt(0.5f), r3 = std::sqrt(1.0f / 3.0f);
    struct Case {
        const char* what;
        Vector3 center;
        float distance;
        Vector3 normal, onBox;
    };
    const Case cases[] = {
        {"above the top face", {0.3f, 2, -0.2f}, 0.5f, {0, 1, 0}, {0.3f, 1, -0.2f}},
        {"touching a side face", {-1.5f, 0, 0}, 0, {-1, 0, 0}, {-1, 0, 0}},
        // Past an edge the core's edge (0.9, 0.9) is nearest, then the rounding's 0.1.
        {"beyond an edge", {1.9f, 1.9f, 0}, std::sqrt(2.0f) - 0.6f, {r2, r2, 0}, {0.9f + 0.1f * r2, 0.9f + 0.1f * r2, 0}},
        {"beyond a corner", {1.9f, 1.9f, 1.9f}, std::sqrt(3.0f) - 0.6f, {r3, r3, r3},
         {0.9f + 0.1f * r3, 0.9f + 0.1f * r3, 0.9f + 0.1f * r3}},
        {"sunk into the top face", {0, 1.2f, 0}, -0.3f, {0, 1, 0}, {0, 1, 0}},
        {"centre inside, nearest the -z face", {0.2f, 0.1f, -0.7f}, -0.8f,
         {0, 0, -1}, {0.2f, 0.1f, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto p = SphereBoxClosest(c.center, radius, half, margin);
        EXPECT_NEAR(p.distance, c.distance, 1e-5f);
        EXPECT_NEAR((p.normal - c.normal).Magnitude(), 0, 1e-5f);
        EXPECT_NEAR((p.onBox - c.onBox).Magnitude(), 0, 1e-5f);
    }
}

class SphereBoxContactTest : public PhysicsTest, public ::testing::WithParamInterface<bool> {};

// By the direct test and by the general one alike: a ball rolled across the seam of two road
// boxes keeps its height (the seam is no kerb), friction holds it on a box's rounded edge, and a
// tilted box holds it.
TEST_P(SphereBoxContactTest, BallsRideSeamsEdgesAndTiltedBoxes) {
    world->SetOptions({.directSphereBox = GetParam()});
    Box("Left", Vector3(-5, -0.5f, 0), Vector3(10, 1, 10));
    Box("Right", Vector3(5, -0.5f, 0), Vector3(10, 1, 10));
    GameObject* ball = Ball("Ball", Vector3(-3, 0.5f, 0));
    Rigidbody* rb = Body(ball);
    rb->constraints = RigidbodyConstraints::FreezeRotation;
    Steps(10);
    rb->SetVelocity(Vector3(6, 0, 0));
    float low = 1, high = 0;
    for (int i = 0; i < 60; ++i) {
        Steps(1);
        const float y = ball->GetTransform()->GetPosition().y;
        low = std::min(low, y);
        high = std::max(high, y);
    }
    EXPECT_GT(ball->GetTransform()->GetPosition().x, 1.0f) << "it crossed the seam";
    EXPECT_GT(low, 0.45f);
    EXPECT_LT(high, 0.55f) << "the seam threw it up";

    GameObject* edgeBall = Ball("EdgeBall", Vector3(-9.95f, 0.52f, -3));
    Body(edgeBall)->constraints = RigidbodyConstraints::FreezeRotation;
    GameObject* ramp = Box("Ramp", Vector3(0, 3, 20), Vector3(6, 1, 6));
    ramp->GetTransform()->SetEulerAngles(Vector3(10, 0, 0));
    GameObject* rampBall = Ball("RampBall", Vector3(0, 4.5f, 20));
    Body(rampBall)->constraints = RigidbodyConstraints::FreezeRotation;
    Steps(100);
    EXPECT_NEAR(edgeBall->GetTransform()->GetPosition().x, -9.95f, 0.05f) << "friction holds a ball on the rounded edge";
    EXPECT_GT(edgeBall->GetTransform()->GetPosition().y, 0.45f);
    EXPECT_GT(rampBall->GetTransform()->GetPosition().y, 3.3f) << "the tilted box holds its ball";
}

INSTANTIATE_TEST_SUITE_P(Direct, SphereBoxContactTest, ::testing::Bool());

}  // namespace
