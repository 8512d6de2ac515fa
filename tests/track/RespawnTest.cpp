/*
 * Sends real cars into hazards, water, check points and the reset event, then checks where, when
 * and in what state they come back. Each test gets a fresh world from the fixture and spawns cars
 * with short timings of its own. Time moves only when a test steps frames of 1/60 s, so a test
 * notes the clock at the cause, steps until the effect shows and compares the difference with the
 * car's timings, give or take a few frames. After a teleport the tests step three frames before
 * looking at trigger effects, because physics reports contacts only while it runs.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/events/EventTypes.h"
#include "core/pool/PoolElement.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/BoxCollider.h"
#include "track/CheckPoint.h"
#include "track/DamageDealer.h"
#include "track/RespawnArea.h"
#include "track/support/TrackWorld.h"

using namespace TrackTest;
using Zo::Managers::Pool::PoolID;

namespace {

float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }

// Active pooled copies of an id, wherever they are.
int ActiveFromPool(PoolID id) {
    int n = 0;
    // Copies resting inactive in their pool must not count, so the check covers the element's own
    // object and its parents.
    for (auto* element : Platform::Engine::Current().Scenes().FindObjectsOfType<Zo::Managers::Pool::PoolElement>(true))
        if (element->GetPoolId() == id && element->GetGameObject()->IsActiveInHierarchy()) ++n;
    return n;
}

using RespawnTest = TrackFixture;

TEST_F(RespawnTest, HazardWrecksTheCarWhichReturnsHealedAsADrivableGhostThenSolid) {
    // The values are respawn delay, ghost time and control freeze. The last two both run from the
    // respawn, so after a death at 0 s the car is back at 0.5 s, drivable at 1.1 s and solid at
    // 1.7 s.
    CarTimes times{0.5f, 1.2f, 0.6f};  // the freeze ends before the ghost time
    Car car = world.SpawnCar(Vector3{0, 0.6f, 0}, true, times);
    world.PlaceAs<DamageDealer>("Hazard", Vector3{0, 0, 8});
    float diedAt = -1;
    int deaths = 0;
    // Deaths are counted, not just flagged, so the last check can show that the car died once in
    // the whole run.
    car.health->onDie.AddListener([&] {
        ++deaths;
        diedAt = TrackWorld::Now();
    });

    car.physics->SetDrive(true);
    ASSERT_TRUE(world.StepUntil([&] { return deaths > 0; }, 3.0f));
    // The finger stays down: lifting it inside the hazard would report the contact afresh.
    EXPECT_EQ(car.health->CurrentHealth(), 0.0f);
    EXPECT_FALSE(car.IsShown());
    EXPECT_FALSE(car.physics->IsBodyActive());
    EXPECT_FALSE(car.forceable->CanAddForce());
    EXPECT_EQ(ActiveFromPool(PoolID::Car1Exploded), 1);

    // Just before the delay nothing has come back.
    world.StepSeconds(times.respawnDelay - 0.1f);
    EXPECT_FALSE(car.IsShown());
    // StepUntil tests the condition before each frame, so the clock is read on the first frame
    // that shows the car. The 0.3 s limit covers the 0.1 s left of the delay with room to spare.
    ASSERT_TRUE(world.StepUntil([&] { return car.IsShown(); }, 0.3f));
    const float respawnedAt = TrackWorld::Now();
    EXPECT_NEAR(respawnedAt - diedAt, times.respawnDelay, 2 * Frame);
    EXPECT_LT(Distance(car.Position(), world.start->GetPosition()), 0.05f);
    EXPECT_EQ(car.health->CurrentHealth(), car.health->maxHealth);
    EXPECT_TRUE(car.physics->IsBodyActive());
    EXPECT_TRUE(car.IsGhost());
    EXPECT_FALSE(car.physics->canControl);
    car.physics->SetDrive(false);

    // Control and pushes come back first, while the car is still a ghost.
    world.StepSeconds(times.controlFreezeTime + 0.1f);
    // This is 0.7 s after the respawn: the 0.6 s freeze is over and 0.5 s of ghost time is left,
    // so the 0.3 s drive below still happens as a ghost.
    EXPECT_TRUE(car.physics->canControl);
    EXPECT_TRUE(car.forceable->CanAddForce());
    EXPECT_TRUE(car.IsGhost());
    const float zBefore = car.Position().z;
    car.physics->SetDrive(true);
    world.StepSeconds(0.3f);
    EXPECT_GT(car.Position().z, zBefore + 0.2f) << "a frozen car would not move";
    car.physics->SetDrive(false);

    ASSERT_TRUE(world.StepUntil([&] { return car.IsSolid(); }, 1.0f));
    EXPECT_NEAR(TrackWorld::Now() - respawnedAt, times.ghostDuration, 2 * Frame);
    EXPECT_EQ(deaths, 1);
}

TEST_F(RespawnTest, ASecondRespawnLeavesTheFirstRespawnsTimersRunning) {
    // Counted from the first respawn, control returns at 0.8 s and the ghost ends at 1.0 s. The
    // second respawn comes at 0.4 s, and its own timers would give 1.2 s and 1.4 s, far enough
    // apart to tell which set acted.
    CarTimes times{0.5f, 1.0f, 0.8f};
    Car car = world.SpawnCar(Vector3{0, 0.6f, 0}, true, times);
    world.Step(5);
    car.checkPoints->FastRespawn();
    const float first = TrackWorld::Now();
    world.StepSeconds(0.4f);
    car.checkPoints->FastRespawn();
    EXPECT_TRUE(car.IsGhost());
    EXPECT_FALSE(car.physics->canControl);

    // Both end at the first respawn's times, earlier than the second respawn alone would give.
    ASSERT_TRUE(world.StepUntil([&] { return car.physics->canControl; }, 1.0f));
    EXPECT_NEAR(TrackWorld::Now() - first, times.controlFreezeTime, 2 * Frame);
    ASSERT_TRUE(world.StepUntil([&] { return car.IsSolid(); }, 1.0f));
    EXPECT_NEAR(TrackWorld::Now() - first, times.ghostDuration, 2 * Frame);
    // The second respawn's own timers still run out later, with nothing left to change.
    world.StepSeconds(0.6f);
    // The clock now stands near 1.6 s after the first respawn, past the 1.4 s at which the second
    // one's last timer ends.
    EXPECT_TRUE(car.IsSolid());
    EXPECT_TRUE(car.physics->canControl);
}

TEST_F(RespawnTest, FallingIntoWaterTwiceBeforeTheDelayRespawnsOnceADelayAfterTheSecondFall) {
    CarTimes times{0.8f, 0.3f, 0.2f};
    Car car = world.SpawnCar(Vector3{0, 0.6f, 0}, true, times);
    world.Place("Water", Vector3{0, 1.5f, 20});  // a pool the car stands in
    const Vector3 inWater{0, 0.6f, 20};
    const Vector3 beyond{0, 0.6f, 40};

    world.Teleport(car, inWater);
    world.Step(3);
    ASSERT_TRUE(car.checkPoints->HasPendingRespawn());
    const float firstFall = TrackWorld::Now();
    world.StepSeconds(0.3f);
    // Leaving the water first makes the return a new entry into its trigger instead of one long
    // stay.
    world.Teleport(car, beyond);
    world.Step(3);
    world.Teleport(car, inWater);
    world.Step(3);
    const float secondFall = TrackWorld::Now();

    // The first fall's respawn was replaced.
    world.StepSeconds(firstFall + times.respawnDelay + 0.1f - TrackWorld::Now());
    // This is 0.9 s after the first fall, when a respawn 0.8 s after it would already have moved
    // the car. The second fall came about 0.4 s after the first, so its respawn is due near 1.2 s.
    EXPECT_LT(Distance(car.Position(), inWater), 0.5f);
    ASSERT_TRUE(world.StepUntil([&] { return Distance(car.Position(), world.start->GetPosition()) < 0.1f; }, 1.0f));
    // The tolerance is wider here because the second fall is noted three frames after the
    // teleport, while the contact may come in an earlier one of them.
    EXPECT_NEAR(TrackWorld::Now() - secondFall, times.respawnDelay, 4 * Frame);

    // Nothing else is pending: moved away, the car stays.
    world.Teleport(car, beyond);
    world.StepSeconds(2 * times.respawnDelay);
    EXPECT_LT(Distance(car.Position(), beyond), 0.5f);
}

struct SplashCase {
    const char* name;
    bool particle;
    bool sound;
};

// Adding the parameter interface to the plain fixture keeps the same world and helpers while each
// case runs as its own test.
class WaterSplashTest : public RespawnTest, public ::testing::WithParamInterface<SplashCase> {};

TEST_P(WaterSplashTest, WaterRespawnsTheCarWithWhateverSplashItIsAuthoredWith) {
    const SplashCase& c = GetParam();
    Car car = world.SpawnCar(Vector3{0, 0.6f, 0}, true, CarTimes{0.5f, 0.3f, 0.2f});
    auto* water = world.PlaceAs<RespawnArea>("Water", Vector3{0, 1.5f, 20});
    water->splashParticle = c.particle;
    water->splashSound = c.sound;
    auto* splashSource = car.root->Find("Audio/WaterSfx")->GetComponent<Platform::AudioSource>();
    ASSERT_NE(splashSource, nullptr);

    // The car enters 3 units off the water's centre line, so a splash put at the water's own
    // position, x = 0, would miss the 1.1 tolerance below.
    world.Teleport(car, Vector3{3, 0.6f, 20});
    world.Step(3);
    EXPECT_EQ(ActiveFromPool(PoolID::WaterSplash), c.particle ? 1 : 0);
    EXPECT_EQ(splashSource->IsPlaying(), c.sound);
    if (c.particle) {
        for (auto* e : Platform::Engine::Current().Scenes().FindObjectsOfType<Zo::Managers::Pool::PoolElement>())
            if (e->GetPoolId() == PoolID::WaterSplash) {
                // Where the car went in: on or inside the water's box, under the car.
                const Vector3 at = e->GetTransform()->GetPosition();
                EXPECT_NEAR(at.x, 3.0f, 1.1f);
                EXPECT_NEAR(at.z, 20.0f, 1.1f);
                EXPECT_GE(at.y, -0.5f - 1e-3f);
                EXPECT_LE(at.y, 1.5f + 1e-3f);
            }
    }
    ASSERT_TRUE(world.StepUntil([&] { return Distance(car.Position(), world.start->GetPosition()) < 0.1f; }, 1.0f));
}

INSTANTIATE_TEST_SUITE_P(Splash, WaterSplashTest,
                         ::testing::Values(SplashCase{"ParticleAndSound", true, true}, SplashCase{"Plain", false, false},
                                           SplashCase{"SoundOnly", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RespawnTest, WaterIgnoresBodiesThatCannotRespawn) {
    world.Place("Water", Vector3{0, 1.5f, 20});
    GameObject* crate = GameObject::Create("Crate");
    // The crate shares the layer of a solid car's box, so its layer cannot be why the water
    // ignores it. What it lacks is the car's components.
    crate->SetLayer(Platform::Layers::NameToLayer("CarBody"));
    crate->GetTransform()->SetPosition(Vector3{0, 4, 20});
    crate->AddComponent<Platform::Rigidbody>();
    crate->AddComponent<Platform::BoxCollider>();
    world.StepSeconds(1.0f);  // falls through the water onto the road
    EXPECT_EQ(ActiveFromPool(PoolID::WaterSplash), 0);
}

TEST_F(RespawnTest, EachCarTakesEachCheckPointOnceSoDrivingBackKeepsTheNewerPoint) {
    Car car = world.SpawnCar(Vector3{0, 0.6f, 0});
    auto* first = world.PlaceAs<CheckPoint>("CheckPoint", Vector3{0, 0, 10});
    auto* second = world.PlaceAs<CheckPoint>("CheckPoint", Vector3{0, 0, 30});
    // Keeps the car's own x, so a second car passes the same point in its own lane.
    auto passThrough = [&](const Car& c, float z) {
        world.Teleport(c, Vector3{c.Position().x, 0.6f, z});
        world.Step(3);
    };

    passThrough(car, 10);
    EXPECT_EQ(car.checkPoints->GetCheckPoint(), first->point.Get());
    passThrough(car, 30);
    EXPECT_EQ(car.checkPoints->GetCheckPoint(), second->point.Get());
    passThrough(car, 0);
    passThrough(car, 10);
    EXPECT_EQ(car.checkPoints->GetCheckPoint(), second->point.Get());

    // The list is per car: another car still takes the first point.
    Car other = world.SpawnCar(Vector3{-3, 0.6f, 0}, false);
    passThrough(other, 10);
    EXPECT_EQ(other.checkPoints->GetCheckPoint(), first->point.Get());

    // And a respawn goes to the newer point.
    car.checkPoints->FastRespawn();
    // No frame is stepped between the call and this check, so FastRespawn has to move the car
    // within the call, without waiting for respawnDelay.
    EXPECT_LT(Distance(car.Position(), second->point->GetPosition()), 0.05f);
}

TEST_F(RespawnTest, ResetCarRespawnsOnlyThePlayersCarUntilTheLevelEnds) {
    Car player = world.SpawnCar(Vector3{0, 0.6f, 0}, true);
    Car opponent = world.SpawnCar(Vector3{-6, 0.6f, 0}, false);
    player.controller->Initialize(nullptr);  // chosen again: still one listener
    world.Teleport(player, Vector3{0, 0.6f, 15});
    world.Teleport(opponent, Vector3{-6, 0.6f, 15});
    world.Step(3);

    world.Bus().InvokeEvent(Zo::Managers::Events::EventTypes::ResetCar);
    EXPECT_LT(Distance(player.Position(), world.start->GetPosition()), 0.05f);
    EXPECT_TRUE(player.IsGhost());
    EXPECT_LT(Distance(opponent.Position(), Vector3{-6, 0.6f, 15}), 0.3f);
    // A single listener shows two things: initialising the player's car twice did not register it
    // twice, and the opponent's car added none.
    EXPECT_EQ(world.Bus().ListenerCount(Zo::Managers::Events::EventTypes::ResetCar), 1u);

    world.Bus().InvokeEvent(Zo::Managers::Events::EventTypes::LevelFinish);
    // The first reset put the car back at the start, so it must be moved away again. Otherwise a
    // car that ignored the event would look the same as one that respawned.
    world.Teleport(player, Vector3{0, 0.6f, 15});
    world.Step(3);
    world.Bus().InvokeEvent(Zo::Managers::Events::EventTypes::ResetCar);
    EXPECT_LT(Distance(player.Position(), Vector3{0, 0.6f, 15}), 0.3f);
}

}  // namespace
