/*
 * Covers the player's side of driving: which car is shown and owned, how touch events become drive
 * and heading, and how a car's victory or elimination becomes the level result. A test builds a
 * rig with five cars, starts it, raises events on the bus and then reads the switcher, the car
 * physics or the result counters. The stored car choice has to be written before the rig is made.
 * Table tests build a new DriverWorld for each case, so counters and listeners do not carry over.
 */
#include <gtest/gtest.h>

#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PlayerPrefs.h"
#include "track/support/DriverWorld.h"

using namespace DriverTest;
using Zo::Managers::Events::BoolArgs;
using Zo::Managers::Events::IntArgs;
using Zo::Managers::Events::Vector3Args;

namespace {

using PlayerDriverTest = DriverFixture;

// The chosen car is on, owned by the player, carries the camera point and has been initialised
// (its ticks running: the root, which is its body, moves with the physics).
void ExpectDriving(DriverWorld& world, const PlayerRig& rig, int index) {
    // Guards the indexing below, but a failure here returns only from this helper and the calling
    // test goes on.
    ASSERT_EQ(rig.cars.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(rig.cars[static_cast<size_t>(i)]->GetGameObject()->IsActiveSelf(), i == index) << "car " << i;
    Game::CarController* car = rig.cars[static_cast<size_t>(index)];
    EXPECT_EQ(rig.switcher->currentCarIndex, index);
    EXPECT_EQ(rig.switcher->CurrentCar(), car);
    EXPECT_EQ(rig.player->Car(), car);
    EXPECT_EQ(car->BaseController(), rig.player);
    EXPECT_EQ(rig.cameraPoint->GetParent(), car->GetTransform());
    // The camera point must sit exactly on the car; an offset kept from the previous car would
    // show up here.
    EXPECT_EQ(rig.cameraPoint->GetLocalPosition(), Vector3::zero());
    EXPECT_EQ(rig.cameraPoint->GetLocalRotation(), Platform::Quaternion::Identity());

    Platform::Rigidbody* body = car->CarPhysics()->CarRb();
    EXPECT_EQ(body->GetGameObject(), car->GetGameObject());
    // The body is shifted by 3 in x and only x is compared after the step, so settling in height
    // does not matter.
    const Vector3 moved = body->GetPosition() + Vector3{3, 0, 0};
    body->SetPosition(moved);
    world.Step();
    EXPECT_NEAR(car->GetTransform()->GetPosition().x, moved.x, 1e-3f);
}

struct StoredCase {
    const char* name;
    // Empty means the key is not written at all, which is a different case from a stored 0.
    std::optional<int> stored;
    int shown;
};

TEST_F(PlayerDriverTest, TheStoredChoiceIsTheCarDrivenAndUnknownChoicesMeanTheFirstCar) {
    // With five cars the valid choices are 0 to 4, so 5 is the first index past the list. It, 99
    // and -1 fall back to car 0 and are not clamped to the nearest valid car.
    const StoredCase cases[] = {
        {"nothing stored", std::nullopt, 0}, {"car 0", 0, 0},        {"car 2", 2, 2},   {"last car", 4, 4},
        {"past the list", 5, 0},             {"negative", -1, 0},    {"far off", 99, 0},
    };
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(c.name);
        DriverWorld w;
        if (c.stored) Platform::PlayerPrefs::SetInt("SelectedCar", *c.stored);
        PlayerRig rig = w.Player();
        ASSERT_EQ(rig.cars.size(), 5u);
        ASSERT_NE(rig.cameraPoint, nullptr);
        // The template shows only the first car.
        for (size_t i = 0; i < rig.cars.size(); ++i)
            EXPECT_EQ(rig.cars[i]->GetGameObject()->IsActiveSelf(), i == 0) << "car " << i;
        DriverWorld::Start(rig);
        ExpectDriving(w, rig, c.shown);
    }
}

struct SelectionCase {
    const char* name;
    std::vector<int> choices;  // after the stored car 0
};

TEST_F(PlayerDriverTest, EveryChoiceInitialisesTheCarAnewAndItsEndRaisesTheLevelResultOnce) {
    // The cases cover returning to an earlier car, choosing the one already shown, and repeating
    // one choice. These are where a handover that subscribed every time would pile up listeners.
    const SelectionCase cases[] = {
        {"2, then 1, then 2", {2, 1, 2}},
        {"the shown car again", {0, 0}},
        {"one car three times", {3, 3, 3}},
    };
    for (const SelectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        DriverWorld w;
        PlayerRig rig = w.Player();
        DriverWorld::Start(rig);
        for (int choice : c.choices) {
            IntArgs args(choice);
            w.Raise(EventTypes::OnSelectCar, &args);
        }
        ExpectDriving(w, rig, c.choices.back());

        // Records of another kind choose nothing.
        BoolArgs wrong(true);
        w.Raise(EventTypes::OnSelectCar, &wrong);
        // Raised without arguments at all, which must be ignored as well.
        w.Raise(EventTypes::OnSelectCar);
        EXPECT_EQ(rig.switcher->currentCarIndex, c.choices.back());

        // Each car ever handed over carries one reaction to its victory and one to its elimination.
        std::vector<int> handed{0};
        for (int choice : c.choices)
            if (std::find(handed.begin(), handed.end(), choice) == handed.end()) handed.push_back(choice);
        for (int index : handed) {
            SCOPED_TRACE(index);
            EXPECT_EQ(rig.cars[static_cast<size_t>(index)]->OnVictory.ListenerCount(), 1u);
            EXPECT_EQ(rig.cars[static_cast<size_t>(index)]->OnEliminate.ListenerCount(), 1u);
        }
        // The level ends once: a second victory, or an elimination after it, raises nothing more.
        Game::CarController* shown = rig.cars[static_cast<size_t>(c.choices.back())];
        shown->Victory();
        shown->Victory();
        shown->Eliminate();
        // Victory and elimination share one gate: after the first result neither counter moves
        // again.
        EXPECT_EQ(w.successes, 1);
        EXPECT_EQ(w.fails, 0);
    }
}

TEST_F(PlayerDriverTest, AnEliminationEndsTheLevelOnceEvenWhenLaterSectionsPutTheCarOutAgain) {
    DriverWorld w;
    PlayerRig rig = w.Player();
    DriverWorld::Start(rig);
    // The same gate from the other side, with an elimination first and a later victory that must
    // not count.
    rig.cars[0]->Eliminate();
    rig.cars[0]->Eliminate();
    rig.cars[0]->Victory();
    EXPECT_EQ(w.fails, 1);
    EXPECT_EQ(w.successes, 0);
}

struct SteerCase {
    const char* name;
    std::optional<float> cameraYaw;  // none: no main camera
    Vector3 input;
    float heading;
};

TEST_F(PlayerDriverTest, TheFingerDirectionTurnedByTheCameraYawIsTheHeading) {
    // The heading is the input's angle from straight up, clockwise, plus the camera yaw. Down left
    // is -135, and with a yaw of 45 that gives -90. A zero vector has no angle and gives 0, not
    // the yaw; without a main camera the yaw counts as 0.
    const SteerCase cases[] = {
        {"straight up, camera yawed 30", 30, {0, 1, 0}, 30},
        {"zero vector, camera yawed 30", 30, {0, 0, 0}, 0},
        {"right, camera straight", 0, {1, 0, 0}, 90},
        {"a short push up counts as much as a long one", 30, {0, 0.05f, 0}, 30},
        {"z is not used", 30, {0, 1, 7}, 30},
        {"down left, camera yawed 45", 45, {-1, -1, 0}, -90},
        {"up, camera yawed -120", -120, {0, 1, 0}, -120},
        {"up without a main camera", std::nullopt, {0, 1, 0}, 0},
        {"left without a main camera", std::nullopt, {-1, 0, 0}, -90},
    };
    for (const SteerCase& c : cases) {
        SCOPED_TRACE(c.name);
        DriverWorld w;
        PlayerRig rig = w.Player(c.cameraYaw);
        DriverWorld::Start(rig);
        Game::ArcadeCarPhysics* physics = rig.Physics();
        Vector3Args args(c.input);

        // No case expects 170, so an event that failed to steer could not pass by chance.
        physics->targetSteer = 170;
        w.Raise(EventTypes::OnHoldStart, &args);
        EXPECT_TRUE(physics->isDriving);
        EXPECT_NEAR(HeadingDelta(physics->YAngle(), c.heading), 0, 1e-3f) << "hold start";

        // Set back again so that the drag has to steer by itself and cannot lean on the hold start
        // before it.
        physics->targetSteer = 170;
        w.Bus().RunOnStationary(args);
        EXPECT_NEAR(HeadingDelta(physics->YAngle(), c.heading), 0, 1e-3f) << "drag";
    }
}

TEST_F(PlayerDriverTest, PressingDrivesReleasingLetsGoUntilTheLevelEnds) {
    PlayerRig rig = world.Player(30.0f);
    DriverWorld::Start(rig);
    Game::ArcadeCarPhysics* physics = rig.Physics();
    std::vector<bool> driveChanges;  // what parking hears
    physics->OnSetDrive.AddListener([&](bool d) { driveChanges.push_back(d); });

    // A press without a direction still drives, and leaves the heading alone.
    physics->targetSteer = 170;
    world.Raise(EventTypes::OnHoldStart);
    EXPECT_TRUE(physics->isDriving);
    EXPECT_EQ(physics->YAngle(), 170);
    IntArgs notADirection(3);
    // A record of the wrong type is treated like a press without a direction.
    world.Raise(EventTypes::OnHoldStart, &notADirection);
    EXPECT_EQ(physics->YAngle(), 170);

    Vector3Args up(0, 1, 0);
    // The direction sent along would mean heading 30 if it were used.
    world.Raise(EventTypes::OnHoldFinish, &up);
    EXPECT_FALSE(physics->isDriving);
    EXPECT_EQ(physics->YAngle(), 170);  // releasing does not steer
    // Two presses came before the release, yet only one true was heard: pressing while already
    // driving is not reported as a change.
    EXPECT_EQ(driveChanges, (std::vector<bool>{true, false}));

    // After the level ends the touch control and the shop reach nothing.
    world.Raise(EventTypes::OnHoldStart, &up);
    // Driving has to be on before the level ends, otherwise the ignored release below would prove
    // nothing. This press also set the heading to 30.
    ASSERT_TRUE(physics->isDriving);
    world.Raise(EventTypes::LevelFinish);
    world.Raise(EventTypes::OnHoldFinish, &up);
    EXPECT_TRUE(physics->isDriving);
    Vector3Args right(1, 0, 0);
    world.Bus().RunOnStationary(right);
    // Right with the camera at 30 would have given 120, so 30 shows that the drag was ignored.
    EXPECT_NEAR(HeadingDelta(physics->YAngle(), 30), 0, 1e-3f);
    IntArgs otherCar(2);
    world.Raise(EventTypes::OnSelectCar, &otherCar);
    // Car 0 is still the current one, so the choice of car 2 did not get through.
    EXPECT_EQ(rig.switcher->currentCarIndex, 0);
}

}  // namespace
