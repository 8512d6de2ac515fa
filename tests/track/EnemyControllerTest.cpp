#include <gtest/gtest.h>

#include "track/support/DriverWorld.h"

using namespace DriverTest;
using Zo::Managers::Events::IntArgs;

namespace {

using OpponentTest = DriverFixture;

Vector3 RootPosition(const EnemyController* enemy) { return enemy->Car()->GetTransform()->GetPosition(); }

TEST_F(OpponentTest, OwnsItsChildCarAndDrivesOnlyFromTheLevelStartOfItsLevel) {
    EnemyController* enemy = world.Opponent(Vector3{0, 0, 20});
    ASSERT_NE(enemy, nullptr);
    auto* child = enemy->GetGameObject()->GetComponentInChildren<Game::CarController>(true);
    EXPECT_EQ(enemy->Car(), nullptr);  // the template leaves the car to be found
    enemy->Initialize();
    ASSERT_EQ(enemy->Car(), child);
    EXPECT_EQ(child->BaseController(), enemy);
    EXPECT_EQ(enemy->lastPosition, RootPosition(enemy));

    // The target lies far ahead, yet nothing drives before the level starts.
    world.StepSeconds(0.5f);
    EXPECT_FALSE(child->CarPhysics()->isDriving);
    EXPECT_FALSE(enemy->IsRunning());

    IntArgs level(0);
    world.Raise(EventTypes::LevelStart, &level);
    world.Step(2);
    EXPECT_TRUE(child->CarPhysics()->isDriving);
    EXPECT_TRUE(enemy->IsRunning());

    // A second opponent of a level that ended before it started stays idle.
    EnemyController* late = world.Opponent(Vector3{6, 0, 20});
    late->Initialize();
    world.Raise(EventTypes::LevelFinish);
    world.Raise(EventTypes::LevelStart, &level);
    world.Step(2);
    EXPECT_FALSE(late->IsRunning());
    EXPECT_FALSE(late->Car()->CarPhysics()->isDriving);
}

// One frame of driving and steering towards a target at `offset` from the car's frame.
struct DriveCase {
    const char* name;
    float brakeDistance;
    Vector3 offset;
    bool drives;
    std::optional<float> heading;  // none: the earlier heading stays
};

TEST_F(OpponentTest, DrivesOutsideTheBrakeDistanceAndLetsGoInsideIt) {
    const DriveCase cases[] = {
        {"target at the car, no braking distance", 0, {0, 0, 0}, false, std::nullopt},
        {"target at the car", 2, {0, 0, 0}, false, std::nullopt},
        {"target inside the braking distance", 2, {1.5f, 0, 0}, false, std::nullopt},
        {"target ahead to the right", 2, {10, 0, 0}, true, 90.0f},
        {"target behind", 0, {0, 0, -5}, true, 180.0f},
        {"target nearer than any direction", 0, {0.000005f, 0, 0}, true, 0.0f},
    };
    EnemyController* enemy = world.Opponent(Vector3{0, 0, 20});
    enemy->Initialize();
    world.StepSeconds(0.5f);
    Game::ArcadeCarPhysics* physics = enemy->Car()->CarPhysics();
    for (const DriveCase& c : cases) {
        SCOPED_TRACE(c.name);
        physics->SetDrive(!c.drives);
        physics->Steer(Vector3{1, 0, 1});  // 45, an earlier request
        enemy->brakeDistance = c.brakeDistance;
        const Vector3 frame = physics->car->GetPosition();
        enemy->SetTarget(frame + c.offset);
        enemy->Drive();
        enemy->Steering();
        EXPECT_NEAR(enemy->distanceToTarget, c.offset.Magnitude(), 1e-6f);
        EXPECT_EQ(physics->isDriving, c.drives);
        EXPECT_NEAR(HeadingDelta(physics->YAngle(), c.heading.value_or(45.0f)), 0, 1e-3f);
    }
}

struct StuckCase {
    const char* name;
    std::vector<Vector3> pushes;  // where the car is moved within the first period, in turn
    bool respawned;
};

TEST_F(OpponentTest, ACarThatEndsAPeriodNearWhereItStartedIsRespawned) {
    const StuckCase cases[] = {
        {"stood still", {}, true},
        {"pushed back and forth, ending near its place", {{1.8f, 0, 0}, {-1.8f, 0, 1.5f}, {1, 0, 0}}, true},
        {"moved away", {{1.8f, 0, 0}, {4, 0, 3}}, false},
    };
    for (const StuckCase& c : cases) {
        SCOPED_TRACE(c.name);
        DriverWorld w;
        EnemyController* enemy = w.Opponent(Vector3{0, 0, 20});
        enemy->brakeDistance = 1000;  // never drives off on its own
        enemy->respawnCheckTime = 1;
        enemy->respawnDistance = 2;
        enemy->Initialize();
        w.StepSeconds(0.5f);
        const Vector3 from = RootPosition(enemy);
        enemy->lastPosition = from;  // settled on the ground
        IntArgs level(0);
        w.Raise(EventTypes::LevelStart, &level);
        for (const Vector3& push : c.pushes) {
            w.StepSeconds(0.2f);
            w.Move(enemy->Car(), from + push);
        }
        w.StepSeconds(1.1f - 0.2f * static_cast<float>(c.pushes.size()));  // just past the check
        const Vector3 now = RootPosition(enemy);
        const float toStart = (now - w.start->GetPosition()).Magnitude();
        if (c.respawned) {
            EXPECT_LT(toStart, 1.0f);
        } else {
            EXPECT_GT(toStart, 30.0f);
        }
        // The next period is measured from where the car stood after the check.
        EXPECT_LT((enemy->lastPosition - now).Magnitude(), 0.5f);
    }
}

TEST_F(OpponentTest, VictoryOrEliminationStopsTheStuckCheckAndTheDriving) {
    for (bool victory : {true, false}) {
        SCOPED_TRACE(victory ? "victory" : "elimination");
        DriverWorld w;
        EnemyController* enemy = w.Opponent(Vector3{0, 0, 20});
        enemy->respawnCheckTime = 1;
        enemy->respawnDistance = 2;
        enemy->Initialize();
        w.StepSeconds(0.5f);
        const Vector3 from = RootPosition(enemy);
        IntArgs level(0);
        w.Raise(EventTypes::LevelStart, &level);
        w.Step();
        ASSERT_TRUE(enemy->Car()->CarPhysics()->isDriving);
        if (victory)
            enemy->Car()->Victory();
        else
            enemy->Car()->Eliminate();
        EXPECT_FALSE(enemy->IsRunning());

        // Without control the car stands still for several periods and stays where it is.
        w.StepSeconds(3.5f);
        EXPECT_LT((RootPosition(enemy) - from).Magnitude(), 1.0f);
        EXPECT_TRUE(enemy->Car()->CarPhysics()->isDriving);  // keeps its drive state
    }
}

}  // namespace
