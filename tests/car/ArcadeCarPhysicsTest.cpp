/*
 * Runs real cars through a simulated world and checks their driving, steering, contacts, body sway
 * and feel. SetDrive and Steer leave requests, the frames that follow carry them out, and the
 * tests read the physics component's fields and the transforms back. The fixture lays the ground
 * and the test adds its own car; tests that compare several runs build a fresh world for each. The
 * last two check that the same inputs replay exactly and that the driving figures stay near the
 * balanced ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "car/CarBodySwing.h"
#include "car/support/CarWorld.h"
#include "platform/core/Layers.h"
#include "platform/math/Mathf.h"

namespace {

using namespace CarTest;
using Game::ArcadeCarPhysics;
using Game::CarController;

class ArcadeCarPhysicsTest : public ::testing::Test {
protected:
    // The ground comes before any car, so a car has something to stand on from its first frame.
    ArcadeCarPhysicsTest() { w.Ground(); }
    Vector3 Position(CarController* car) { return car->GetTransform()->GetPosition(); }
    CarWorld w;
};

TEST_F(ArcadeCarPhysicsTest, DrivesAlongItsHeadingOnlyWhileDrivingAndGrounded) {
    CarController* car = w.Car();
    ASSERT_NE(car, nullptr);
    ArcadeCarPhysics* p = car->CarPhysics();
    const Vector3 start = Position(car);

    w.Seconds(1);
    EXPECT_LT((Position(car) - start).Magnitude(), 0.01f) << "a car nobody drives stays put";

    p->SetDrive(true);
    w.Seconds(1.5f);
    // Brisk: about 12 units per second after a second and a half, straight along +Z.
    EXPECT_GT(p->currentSpeed, 10.5f);
    EXPECT_LT(p->currentSpeed, 13.5f);
    EXPECT_GT(Position(car).z - start.z, 8.0f);
    EXPECT_NEAR(Position(car).x, start.x, 0.05f);
    // The root is the body.
    EXPECT_EQ(Position(car), p->CarRb()->GetPosition());

    // Off the ground the engine does nothing: the horizontal speed only decays.
    p->CarRb()->SetPosition(Position(car) + Vector3(0, 20, 0));
    // The grounded state is refreshed as frames run, so it still has its old value right after the
    // move.
    w.Frames(3);
    ASSERT_FALSE(p->isGrounded);
    float last = p->currentSpeed;
    for (int i = 0; i < 20; ++i) {
        w.Frames(1);
        // The drive is still on here, so any gain in speed would come from an engine pushing in
        // the air. The small allowance is for rounding.
        EXPECT_LE(p->currentSpeed, last + 1e-4f);
        last = p->currentSpeed;
    }
    EXPECT_EQ(p->CarRb()->drag, p->airDrag);

    // Back on the ground and released, it slides a little and stops.
    w.Seconds(3);
    // Three seconds are enough to fall the 20 units and settle; the ground drag must have replaced
    // the air drag by then.
    ASSERT_TRUE(p->isGrounded);
    EXPECT_EQ(p->CarRb()->drag, p->drag);
    p->SetDrive(false);
    const Vector3 released = Position(car);
    w.Seconds(3);
    EXPECT_TRUE(p->isBraked());
    const float slide = (Position(car) - released).Magnitude();
    EXPECT_GT(slide, 1.0f);
    EXPECT_LT(slide, 8.0f);
}

TEST_F(ArcadeCarPhysicsTest, TurnsTheShortWayAtTheDrivingSteerSpeed) {
    struct Case {
        // delta is the signed shorter way round. From 170 to -170 it is +20 across the half turn,
        // not -340; 540 is the same heading as 180, so 0 lies a half turn away.
        float current, target, delta;
    };
    const Case cases[] = {{170, -170, 20}, {-170, 170, -20}, {10, 350, -20}, {350, 10, 20}, {0, 90, 90}, {540, 0, 180}};
    CarController* car = w.Car();
    ArcadeCarPhysics* p = car->CarPhysics();
    p->SetDrive(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " -> " << c.target);
        // Written straight into the field, so each case starts at its angle whatever the case
        // before left behind.
        p->currentSteer = c.current;
        // Heading 0 is +Z and 90 is +X, so the sine goes into x and the cosine into z.
        const float rad = c.target * Mathf::Deg2Rad;
        p->Steer(Vector3(std::sin(rad), 5, std::cos(rad)));  // y plays no part
        // Compared as a difference of angles, because the same heading may be stored as -170 or
        // 190.
        EXPECT_NEAR(Mathf::DeltaAngle(0, p->targetSteer), Mathf::DeltaAngle(0, c.target), 1e-3f);
        w.Frames(1);
        // The share of the gap closed in one frame, limited to 1 so that a high speed can't
        // overshoot the target.
        const float k = Mathf::Min(p->steerTransitionSpeed * Frame, 1.0f);
        // The heading is not wrapped: from 350 towards 10 it rises above 350, and from 540 it goes
        // on upwards.
        EXPECT_NEAR(p->currentSteer, c.current + k * c.delta, 1e-3f);
        // The expected wheel angle comes from the whole gap at the start of the frame, not from
        // what the easing left of it.
        EXPECT_NEAR(p->wheelSteer, Mathf::Clamp(c.delta, -p->wheelSteerAngle, p->wheelSteerAngle), 1e-3f);
        EXPECT_NEAR(Mathf::DeltaAngle(Heading(p->handlingPivot.Get()), p->currentSteer), 0, 1e-2f);
    }
}

TEST_F(ArcadeCarPhysicsTest, DoesNotTurnBeforeItHasEverDriven) {
    CarController* car = w.Car();
    ArcadeCarPhysics* p = car->CarPhysics();
    p->Steer(Vector3(1, 0, 0));
    w.Seconds(1);
    EXPECT_EQ(p->currentSteer, 0);
    EXPECT_NEAR(Heading(p->handlingPivot.Get()), 0, 1e-3f);
    // The heading stays at 0 while the target is 90, so the gap never shrinks and the wheels stand
    // at their limit.
    EXPECT_EQ(p->wheelSteer, p->wheelSteerAngle) << "the front wheels still show the request";

    std::vector<bool> drives;
    p->OnSetDrive.AddListener([&](bool d) { drives.push_back(d); });
    p->SetDrive(true);
    p->SetDrive(true);
    EXPECT_EQ(drives, std::vector<bool>{true}) << "a repeated drive state is no change";
    EXPECT_EQ(p->currentSteerSpeed, p->steerTransitionSpeed);
    w.Seconds(1);
    // No new Steer call was needed: the request made before the first drive was kept and is
    // carried out now.
    EXPECT_NEAR(p->currentSteer, 90, 1);

    // Released, it keeps easing towards the target at the slower speed.
    p->SetDrive(false);
    EXPECT_EQ(drives, (std::vector<bool>{true, false}));
    EXPECT_EQ(p->currentSteerSpeed, p->steerTransitionSpeedWhenBraked);
    // The target is now 0, so the gap is the whole current angle, and one frame takes its share of
    // that angle away.
    p->Steer(Vector3(0, 0, 1));
    const float before = p->currentSteer;
    w.Frames(1);
    EXPECT_NEAR(p->currentSteer, before - Mathf::Min(p->steerTransitionSpeedWhenBraked * Frame, 1.0f) * before, 1e-3f);

    // Without control the request is ignored but the heading still eases.
    p->SetControl(false);
    p->Steer(Vector3(-1, 0, 0));
    // 0 is the target of the last accepted request; the refused one would have made it a quarter
    // turn to the left.
    EXPECT_EQ(p->targetSteer, 0);
}

TEST_F(ArcadeCarPhysicsTest, BrakedCountsVerticalSpeedWhileCurrentSpeedIgnoresIt) {
    struct Case {
        Vector3 velocity;
        bool braked;
        float speed;
    };
    // The limit for braked lies between 0.19 and 0.21 and applies to the full velocity. {0.1,
    // 0.15, 0} has a length of about 0.18 and counts as braked; {3, 4, 0} has a length of 5 but a
    // current speed of 3.
    const Case cases[] = {
        {{0, -1, 0}, false, 0}, {{0.1f, 0, 0.1f}, true, 0.141421f}, {{0.1f, 0.15f, 0}, true, 0.1f},
        {{3, 4, 0}, false, 3}, {{0, 0, 0.19f}, true, 0.19f}, {{0, 0, 0.21f}, false, 0.21f},
    };
    CarController* car = w.Car();
    ArcadeCarPhysics* p = car->CarPhysics();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.velocity.x << ", " << c.velocity.y << ", " << c.velocity.z);
        p->CarRb()->SetVelocity(c.velocity);
        // Called directly, with no world frame in between, so gravity and contacts can't change
        // the velocity just set.
        p->PhysicsStep();
        EXPECT_EQ(p->isBraked(), c.braked);
        EXPECT_NEAR(p->currentSpeed, c.speed, 1e-5f);
    }
}

TEST_F(ArcadeCarPhysicsTest, OnASlopeTheFrameTiltsAndTheHeadingStays) {
    w.Ramp();
    CarController* car = w.Car();
    ArcadeCarPhysics* p = car->CarPhysics();
    p->SetDrive(true);
    // Shows that the checks inside the loop ran at all; a car that never got there would otherwise
    // pass unchecked.
    bool sampled = false;
    for (int i = 0; i < 400 && !sampled; ++i) {
        w.Frames(1);
        const float z = Position(car).z;
        // At about 12 units per second a frame moves the car some 0.2 units, so it can't jump over
        // this band of 2 units.
        if (z < 19 || z > 21) continue;
        sampled = true;
        ASSERT_TRUE(p->isGrounded);
        const Transform* frame = p->car.Get();
        // Pitched up by the ramp (lagging a little behind it), never turned.
        const float tilt = Vector3::Angle(frame->Up(), Vector3::up());
        EXPECT_GT(tilt, 8.0f);
        EXPECT_LT(tilt, 16.0f);
        EXPECT_GT(frame->Forward().y, 0.1f);
        EXPECT_NEAR(Heading(frame), 0, 0.5f);
        EXPECT_NEAR(Heading(p->handlingPivot.Get()), 0, 0.5f);
        // The target rotation carries the slope's tilt but no yaw; the yaw belongs to the handling
        // pivot.
        EXPECT_NEAR(p->targetRotation.EulerAngles().y, 0, 1e-3f);
        EXPECT_NEAR(Position(car).x, 0, 0.05f);
    }
    EXPECT_TRUE(sampled) << "the car never reached the ramp";
}

TEST_F(ArcadeCarPhysicsTest, SetTransformHeadsPlusZWithStraightWheelsAndAnUnturnedBody) {
    CarController* car = w.Car();
    ArcadeCarPhysics* p = car->CarPhysics();
    p->SetDrive(true);
    p->Steer(Vector3(1, 0, 1));
    w.Seconds(1);
    // The car has to be well turned first, or the zeros expected after the move would prove
    // nothing.
    ASSERT_GT(std::fabs(p->currentSteer), 30);

    GameObject* point = GameObject::Create("Point");
    point->GetTransform()->SetPosition(Vector3(-6, 0.5f, 30));
    // A yaw far from 0, so that any use of it for the heading or the body would show.
    point->GetTransform()->SetEulerAngles(Vector3(0, 120, 0));
    p->SetDrive(false);
    p->ResetMotor();
    p->SetTransform(point->GetTransform());
    EXPECT_EQ(p->currentSteer, 0);
    EXPECT_EQ(p->targetSteer, 0);
    EXPECT_EQ(p->wheelSteer, 0);
    EXPECT_EQ(Position(car), point->GetTransform()->GetPosition());
    EXPECT_EQ(p->CarRb()->GetPosition(), point->GetTransform()->GetPosition());
    EXPECT_EQ(p->CarRb()->GetRotation(), Quaternion::Identity()) << "the point's rotation does not turn the body";
    w.Frames(1);
    EXPECT_NEAR(Mathf::DeltaAngle(0, p->handlingPivot->GetLocalEulerAngles().y), 0, 1e-3f);
    // Straight: the axle points across the car whatever the wheels' spin.
    for (const auto* wheel : {p->frontAxle.wheelL.Get(), p->frontAxle.wheelR.Get()})
        EXPECT_NEAR((wheel->GetLocalRotation() * Vector3::right()).x, 1, 1e-5f);

    // The frame leans towards the point's rotation until the next ground ray takes the yaw out.
    w.Seconds(1);
    // A second later neither the old turn nor the point's 120 degrees may have come back into the
    // heading.
    EXPECT_NEAR(Heading(p->handlingPivot.Get()), 0, 0.1f);
    p->SetDrive(true);
    w.Seconds(1);
    // From z = 30 the car drives along +Z and keeps its x of -6, although the point faces
    // elsewhere.
    EXPECT_GT(Position(car).z, 33);
    EXPECT_NEAR(Position(car).x, -6, 0.1f);
}

// The box and the ball each have a ghost layer: watchers that take the box (check points, water,
// coins) or the ball (force areas) keep telling them apart while the car is a ghost.
TEST_F(ArcadeCarPhysicsTest, GhostModeMovesOnlyTheBoxAndTheBallBetweenLayers) {
    CarController* car = w.Car();
    ArcadeCarPhysics* p = car->CarPhysics();
    GameObject* root = car->GetGameObject();
    GameObject* box = p->CarCollider()->GetGameObject();
    GameObject* ball = p->ballCollider->GetGameObject();
    GameObject* frame = p->car->GetGameObject();
    // Two separate objects are required, since one object couldn't be on both ghost layers at
    // once.
    ASSERT_NE(box, ball);
    // Remembered as they are, because the test asks just that ghost mode leaves them alone, not
    // which layers they are.
    const int rootLayer = root->GetLayer(), frameLayer = frame->GetLayer();

    p->SetGhostMode(true);
    EXPECT_EQ(box->GetLayer(), Layers::NameToLayer("IgnoredCar"));
    EXPECT_EQ(ball->GetLayer(), Layers::NameToLayer("IgnoredCarRigid"));
    EXPECT_EQ(root->GetLayer(), rootLayer);
    EXPECT_EQ(frame->GetLayer(), frameLayer);

    p->SetGhostMode(false);
    EXPECT_EQ(box->GetLayer(), Layers::NameToLayer("CarBody"));
    EXPECT_EQ(ball->GetLayer(), Layers::NameToLayer("CarRigid"));
    EXPECT_EQ(root->GetLayer(), rootLayer);
    EXPECT_EQ(frame->GetLayer(), frameLayer);
}

// A ghost drives straight through a car standing in its way; a solid car does not.
TEST(CarContactTest, AGhostPassesThroughOtherCars) {
    // The solid run proves that the standing car really is in the way; without it the ghost run
    // could pass by missing it.
    for (bool ghost : {true, false}) {
        SCOPED_TRACE(ghost ? "ghost" : "solid");
        CarWorld world;
        world.Ground();
        CarController* standing = world.Car("EnemyCar", Vector3(0, 0, 10));
        CarController* car = world.Car("Car1", Vector3(0, 0, 0));
        car->CarPhysics()->SetGhostMode(ghost);
        car->CarPhysics()->SetDrive(true);
        world.Seconds(2.5f);
        const float passed = car->GetTransform()->GetPosition().z;
        if (ghost) {
            EXPECT_GT(passed, 16);
            // A ghost must not push the other car either, so it still stands where it was put.
            EXPECT_NEAR(standing->GetTransform()->GetPosition().z, 10, 0.05f);
            EXPECT_EQ(world.PlaysOn("CrashSfx"), 0u);
        } else {
            // Compared with where the other car is now, since the hit may have pushed it along
            // from z = 10.
            EXPECT_LT(passed, standing->GetTransform()->GetPosition().z);
            EXPECT_GE(world.PlaysOn("CrashSfx"), 1u);
        }
    }
}

TEST(CarContactTest, CollisionsSoundAndPulseByTheOtherObjectsTag) {
    struct Case {
        const char* tag;
        const char* sound;  // the car's source that plays, or none
        HapticPulse pulse;
    };
    const Case cases[] = {{"Cars", "CrashSfx", HapticPulse::MediumImpact},
                          {"TrafficProp", "PoontonSfx", HapticPulse::LightImpact},
                          {"Untagged", nullptr, HapticPulse::None}};
    for (const Case& c : cases) {
        // The sound depends on the tag alone, while the pulse is given for the player's car and
        // not for an opponent.
        for (bool player : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.tag << (player ? " player" : " opponent"));
            // A new world for each case, so that plays and pulses start again from none.
            CarWorld world;
            world.Ground();
            GameObject* wall = world.Block("Obstacle", Vector3(0, 1, 8), Vector3(8, 2, 1), Vector3::zero(), "Default");
            wall->SetTag(c.tag);
            CarController* car = world.Car(player ? "Car1" : "EnemyCar");
            car->CarPhysics()->SetDrive(true);
            world.Seconds(2);
            // The car must still be in front of the block, or it would have got past the obstacle
            // without the contact under test.
            ASSERT_LT(car->GetTransform()->GetPosition().z, 8);
            // Both sources are checked, so a wrong sound fails as well as a missing one. The null
            // test stands first because a std::string can't be made from a null pointer.
            for (const char* s : {"CrashSfx", "PoontonSfx"})
                EXPECT_EQ(world.PlaysOn(s) > 0, c.sound && std::string(c.sound) == s) << s;
            std::vector<RecordingHapticsDevice::Call> expected;
            // The whole list of calls is compared, so a second pulse from the same contact would
            // fail too.
            if (player && c.pulse != HapticPulse::None) expected.push_back({RecordingHapticsDevice::Call::Type::Pulse, c.pulse, true});
            EXPECT_EQ(world.haptics.Calls(), expected);
        }
    }
}

TEST(CarBodySwingTest, ClampRotationLimitsEachHalfAngleTangent) {
    // A quaternion holds the sine and cosine of half the angle, so s10 and c10 make a turn of 20
    // degrees.
    const float s10 = std::sin(10 * Mathf::Deg2Rad), c10 = std::cos(10 * Mathf::Deg2Rad);
    const float s3 = std::sin(3 * Mathf::Deg2Rad), c3 = std::cos(3 * Mathf::Deg2Rad);
    const float s20 = std::sin(20 * Mathf::Deg2Rad), c20 = std::cos(20 * Mathf::Deg2Rad);
    const float s15 = std::sin(15 * Mathf::Deg2Rad), c15 = std::cos(15 * Mathf::Deg2Rad);
    struct Case {
        const char* what;
        Quaternion q;
        Vector3 bounds;
        Vector3 expected;  // x, y, z of the result; w is always 1
    };
    // x, y and z are divided by w and held within the tangent of half their bound. 20 degrees
    // about x gives tan 10 = 0.176, cut to tan 5 = 0.0875, while 6 degrees gives tan 3 = 0.052 and
    // passes. A negative w cancels out in the division. With w = 0, x ends at its bound, and y and
    // z must be 0, although a plain 0 / 0 is no number.
    const Case cases[] = {
        {"identity", {0, 0, 0, 1}, {10, 10, 10}, {0, 0, 0}},
        {"20 deg about x, bound 10", {s10, 0, 0, c10}, {10, 10, 10}, {0.0874887f, 0, 0}},
        {"6 deg about x, inside the bound", {s3, 0, 0, c3}, {10, 10, 10}, {0.0524078f, 0, 0}},
        {"-40 deg about y, bound 15", {0, -s20, 0, c20}, {10, 15, 10}, {0, -0.1316525f, 0}},
        {"90 deg on each axis after dividing by w", {0.5f, 0.5f, 0.5f, 0.5f}, {30, 60, 90}, {0.2679492f, 0.5773503f, 1}},
        {"negative w, 30 deg about z, bound 20", {0, 0, -s15, -c15}, {10, 10, 20}, {0, 0, 0.1763270f}},
        {"half turn about x (w = 0)", {1, 0, 0, 0}, {10, 10, 10}, {0.0874887f, 0, 0}},
        {"zero bounds flatten everything", {s10, -s10, s10, c10}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Quaternion r = CarBodySwing::ClampRotation(c.q, c.bounds);
        EXPECT_NEAR(r.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(r.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(r.z, c.expected.z, 1e-5f);
        // The result is not normalised: its length is above 1 whenever one of the other parts is
        // not 0.
        EXPECT_EQ(r.w, 1.0f);
    }
}

TEST_F(ArcadeCarPhysicsTest, TheBodySwaysBackUnderAccelerationAndStaysInItsBorders) {
    CarController* car = w.Car();
    auto* swing = car->GetGameObject()->GetComponentInChildren<CarBodySwing>();
    ASSERT_NE(swing, nullptr);
    car->CarPhysics()->SetDrive(true);
    // Short enough that the car is still gaining speed, which is what tips the body back.
    w.Seconds(0.3f);
    // Nose up: the body's forward points above the horizon of its parent.
    const Transform* body = swing->GetTransform();
    // The local rotation is used, so a tilt of the car itself doesn't count as sway.
    const Vector3 forward = body->GetLocalRotation() * Vector3::forward();
    EXPECT_GT(forward.y, 0.01f);
    // The borders limit x and z separately. A lean on both at once can reach about the length of
    // the two together, with half a degree allowed on top.
    EXPECT_LE(Vector3::Angle(body->GetLocalRotation() * Vector3::up(), Vector3::up()),
              std::hypot(swing->rotationBorder.x, swing->rotationBorder.z) + 0.5f);
}

// The same car driven with the same inputs in two fresh worlds ends up bit for bit in one place.
TEST(CarDeterminismTest, SameInputsGiveBitIdenticalPositionsAfterTenSeconds) {
    // Each run builds its own world, so nothing from the first can reach the second.
    auto run = [] {
        CarWorld world;
        world.Ground();
        world.Ramp();
        CarController* car = world.Car();
        ArcadeCarPhysics* p = car->CarPhysics();
        std::vector<Vector3> trace;
        for (int frame = 0; frame < 600; ++frame) {
            if (frame == 0) p->SetDrive(true);
            // The inputs cover a turn, a turn back the other way, a release and a new start while
            // still steering, so the replay passes through the different states of the motor.
            if (frame == 120) p->Steer(Vector3(1, 0, 1));
            if (frame == 240) p->Steer(Vector3(-1, 0, 0.3f));
            if (frame == 330) p->SetDrive(false);
            if (frame == 400) {
                p->SetDrive(true);
                p->Steer(Vector3(0, 0, 1));
            }
            world.Frames(1);
            // Taken after frames 60, 120 and so on to 600: ten positions, one per second, at
            // indexes 0 to 9.
            if (frame % 60 == 59) trace.push_back(car->GetTransform()->GetPosition());
        }
        // Two directions follow the positions, so a difference in tilt or heading shows even where
        // the places agree.
        trace.push_back(p->car->GetRotation() * Vector3::up());
        trace.push_back(p->handlingPivot->Forward());
        return trace;
    };
    const std::vector<Vector3> first = run();
    const std::vector<Vector3> second = run();
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(i);
        // Exact: the same binary and the same inputs must replay exactly.
        EXPECT_EQ(first[i].x, second[i].x);
        EXPECT_EQ(first[i].y, second[i].y);
        EXPECT_EQ(first[i].z, second[i].z);
    }
    // From the first second to the tenth. Two runs of a car that never moved would agree as well.
    EXPECT_GT((first[9] - first[0]).Magnitude(), 20) << "the car actually went somewhere";
}

}  // namespace

namespace {

using namespace CarTest;

// As measured with the physics the levels were balanced on (tools/feel.sh prints them).
constexpr float PaceAfter1p5 = 11.9f;
// From letting go after 1.5 s of driving until isBraked() first holds.
constexpr float StopSeconds = 1.08f;
// The distance covered in that same time.
constexpr float StopMetres = 4.4f;
// The time the heading takes to reach 81 of the 90 degrees.
constexpr float Heading90Percent = 0.37f;
// The same 81 degrees for the direction of the velocity, which comes later because the tyres first
// have to pull the car round.
constexpr float Path90Percent = 1.17f;

// The driving feel, as the player meets it: the pace from a standing start, how it comes to rest
// once let go, and how soon the heading and then the car's path follow a right-angle turn
// (friction with the ground does the turning). The figures are the ones the levels were balanced
// with; a change to the physics must keep each within a tenth of them.
TEST(DrivingFeelTest, PaceStopAndTurnStayWithinATenthOfTheBalancedFigures) {
    CarWorld w;
    w.Ground();
    Game::CarController* car = w.Car();
    ASSERT_NE(car, nullptr);
    ArcadeCarPhysics* p = car->CarPhysics();
    Rigidbody* motor = p->CarRb();
    // Steps the world until the condition holds and returns the time taken, in whole frames. A
    // condition that holds already gives 0. One that never does stops at 600 frames and gives 10
    // s, which then fails against the balanced figures instead of hanging.
    auto framesUntil = [&](auto done) {
        int n = 0;
        for (; n < 600 && !done(); ++n) w.Frames(1);
        return static_cast<float>(n) * Frame;
    };

    p->SetDrive(true);
    w.Seconds(1.5f);
    const float pace = p->currentSpeed;

    p->SetDrive(false);
    const Vector3 released = motor->GetPosition();
    // This call moves the world on, so the slide has to be measured after it.
    const float stop = framesUntil([&] { return p->isBraked(); });
    const float slide = (motor->GetPosition() - released).Magnitude();

    // Up to pace again, then a right-angle turn to +X.
    p->SetDrive(true);
    w.Seconds(1.5f);
    p->Steer(Vector3(1, 0, 0));
    const float path = framesUntil([&] {
        const Vector3 v = motor->GetVelocity();
        // The direction of travel, 0 along +Z and 90 along +X; 81 degrees is nine tenths of the
        // turn.
        return std::atan2(v.x, v.z) * Mathf::Rad2Deg >= 81.0f;
    });
    // The heading eases on its own clock: replay it from the same start.
    float steer = 0;
    int headingFrames = 0;
    // The easing rule the steering follows, worked out without the world: each frame closes the
    // same share of what is left to 90 degrees.
    for (; headingFrames < 600 && steer < 81.0f; ++headingFrames)
        steer += Mathf::Min(p->steerTransitionSpeed * Frame, 1.0f) * (90.0f - steer);
    const float headingTime = static_cast<float>(headingFrames) * Frame;

    RecordProperty("pace_m_per_s", std::to_string(pace));
    RecordProperty("stop_s", std::to_string(stop));
    RecordProperty("stop_m", std::to_string(slide));
    RecordProperty("heading_90pct_s", std::to_string(headingTime));
    RecordProperty("path_90pct_s", std::to_string(path));
    std::printf("driving feel: %.2f m/s after 1.5 s; stop in %.3f s and %.2f m; 90%% of a right-angle turn: "
                "heading %.3f s, path %.3f s\n",
                pace, stop, slide, headingTime, path);
    struct Figure {
        const char* what;
        float value, balanced;
    };
    const Figure figures[] = {
        {"pace after 1.5 s (m/s)", pace, PaceAfter1p5},
        {"stop (s)", stop, StopSeconds},
        {"stop (m)", slide, StopMetres},
        {"heading, 90 % of a right-angle turn (s)", headingTime, Heading90Percent},
        {"path, 90 % of a right-angle turn (s)", path, Path90Percent},
    };
    for (const Figure& f : figures) {
        SCOPED_TRACE(f.what);
        // A tenth of the balanced figure either way: the pace may lie between 10.71 and 13.09, and
        // the heading time between 0.333 and 0.407 s, which is about two frames to each side.
        EXPECT_NEAR(f.value, f.balanced, 0.1f * f.balanced);
    }
}

}  // namespace
