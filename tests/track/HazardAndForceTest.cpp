/*
 * Runs hazards, force areas, collectibles and random dashes in a stepped physics world and checks
 * what they do to cars and loose bodies. A typical test places an object, brings a car into it by
 * spawning, teleporting or driving, steps some frames so that the contact is noticed, and then
 * reads counters, lists or velocities. Listeners are attached before the first contact, since an
 * event raised earlier would be missed. The push tests build a separate world for each measurement
 * and compare the results with one another instead of with a formula.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/pool/PoolElement.h"
#include "core/utility/GameRandom.h"
#include "platform/core/SceneManager.h"
#include "platform/devices/Random.h"
#include "platform/physics/SphereCollider.h"
#include "track/Collectible.h"
#include "track/DamageDealer.h"
#include "track/ForceArea.h"
#include "track/RigidbodyExtension.h"
#include "track/support/TrackWorld.h"

using namespace TrackTest;
using Zo::Managers::Pool::PoolID;

namespace {

Vector3 Flat(Vector3 v) { return Vector3{v.x, 0, v.z}; }

// Searches the scene for pooled elements with the given id, so a test can find an effect that the
// code under test spawned without handing it out.
std::vector<GameObject*> ActiveFromPool(PoolID id) {
    std::vector<GameObject*> out;
    for (auto* e : Platform::Engine::Current().Scenes().FindObjectsOfType<Zo::Managers::Pool::PoolElement>())
        if (e->GetPoolId() == id) out.push_back(e->GetGameObject());
    return out;
}

struct HazardCase {
    const char* name;
    bool onceTime;
    int hits;  // of two contacts before the respawn
};

class HazardTest : public TrackFixture, public ::testing::WithParamInterface<HazardCase> {};

// The car makes two contacts with the hazard. The repeating one must report a death each time,
// even though the first contact has already killed the car; the one-shot one reports a single
// death and then stops watching.
TEST_P(HazardTest, EveryContactIsFatalUnlessTheHazardIsOneShot) {
    const HazardCase& c = GetParam();
    Car car = world.SpawnCar(Vector3{0, 0.6f, 0}, true, CarTimes{5.0f, 1.0f, 1.0f});
    auto* hazard = world.PlaceAs<DamageDealer>("Hazard", Vector3{0, 0, 0});
    hazard->onceTime = c.onceTime;
    int interactions = 0;
    int deaths = 0;
    std::vector<float> damage;
    hazard->onInteract.AddListener([&] { ++interactions; });
    car.health->onDie.AddListener([&] { ++deaths; });
    car.health->onTakeDamage.AddListener([&](float d) { damage.push_back(d); });

    world.Step(3);  // the car stands in it
    // The wreck stays; move the dead car's body out of the hazard and back in.
    car.motor->GetTransform()->SetPosition(Vector3{0, 0.6f, 10});
    world.Step(3);
    car.motor->GetTransform()->SetPosition(Vector3{0, 0.6f, 0});
    world.Step(3);

    EXPECT_EQ(deaths, c.hits);
    EXPECT_EQ(interactions, c.hits);
    ASSERT_EQ(static_cast<int>(damage.size()), c.hits);
    // Compared exactly: the hazard's damage has to arrive unscaled on each hit.
    for (float d : damage) EXPECT_EQ(d, 9999.0f);
    EXPECT_EQ(hazard->IsWatching(), !c.onceTime);
}

INSTANTIATE_TEST_SUITE_P(Hazards, HazardTest,
                         ::testing::Values(HazardCase{"Repeating", false, 2}, HazardCase{"OneShot", true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrackFixture, AOneShotHazardWaitsForSomethingDamageable) {
    auto* hazard = world.PlaceAs<DamageDealer>("Hazard", Vector3{0, 0, 0});
    hazard->onceTime = true;
    // With all layers let in, the crate is passed over because it has nothing to damage and not
    // because of its layer.
    hazard->layers = Platform::LayerMask::Everything();
    GameObject* crate = GameObject::Create("Crate");
    crate->GetTransform()->SetPosition(Vector3{0, 3, 0});
    crate->AddComponent<Platform::Rigidbody>();
    crate->AddComponent<Platform::SphereCollider>();
    world.StepSeconds(1.0f);
    EXPECT_TRUE(hazard->IsWatching());

    // Spawned 4 units to the side, so the death counter is attached before the teleport brings the
    // car into the hazard.
    Car car = world.SpawnCar(Vector3{4, 0.6f, 0});
    int deaths = 0;
    car.health->onDie.AddListener([&] { ++deaths; });
    world.Teleport(car, Vector3{0, 0.6f, 0});
    world.Step(3);
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(hazard->IsWatching());
}

// Horizontal speed of a car hanging in a tall area for a while, in the air so that only the push
// and the linear drag act along the ground.
struct PushCase {
    const char* name;
    Vector3 direction;
    float yaw;
    Platform::ForceMode mode;
    float force;
    Vector3 expected;  // in units of the push of a unit direction along +Z
};

Vector3 PushedVelocity(Vector3 direction, float yaw, Platform::ForceMode mode, float force) {
    TrackWorld world;
    auto* area = world.PlaceAs<ForceArea>("ForceArea", Vector3{0, 30, 60}, yaw);
    // Stretched tenfold in height, so that a car falling from 45 stays inside for the whole
    // measurement.
    area->GetTransform()->SetLocalScale(Vector3{1, 10, 1});
    area->direction = direction;
    area->mode = mode;
    area->force = force;
    Car car = world.SpawnCar(Vector3{0, 45, 60});
    // 18 frames of a sixtieth make 0.3 seconds, which is 15 steps of 0.02.
    world.Step(18);  // 15 fixed steps
    // Still being listed at the end shows that the car did not fall out of the area part-way,
    // which would cut the push short.
    EXPECT_EQ(area->ForceableCount(), 1u);
    return Flat(car.motor->GetVelocity());
}

TEST(ForceAreaPushTest, ThePushScalesWithTheDirectionTurnsWithTheAreaAndUsesTheAuthoredMode) {
    const Vector3 unit = PushedVelocity(Vector3{0, 0, 1}, 0, Platform::ForceMode::Acceleration, 10);
    // The rows below scale their expectation and tolerance by this speed, so a push near zero
    // would make them meaningless.
    ASSERT_GT(unit.z, 1.0f);
    EXPECT_NEAR(unit.x, 0, 1e-3f);
    const float dt = 0.02f;
    const PushCase cases[] = {
        {"LengthTwo", Vector3{0, 0, 2}, 0, Platform::ForceMode::Acceleration, 10, Vector3{0, 0, 2}},
        {"TurnedArea", Vector3{0, 0, 1}, 90, Platform::ForceMode::Acceleration, 10, Vector3{1, 0, 0}},
        {"LocalSideways", Vector3{-1, 0, 0}, 0, Platform::ForceMode::Acceleration, 10, Vector3{-1, 0, 0}},
        // One step's worth of acceleration handed over as a velocity change pushes the same.
        {"VelocityChange", Vector3{0, 0, 1}, 0, Platform::ForceMode::VelocityChange, 10 * dt, Vector3{0, 0, 1}},
    };
    for (const PushCase& c : cases) {
        const Vector3 v = PushedVelocity(c.direction, c.yaw, c.mode, c.force);
        // Scaling the measured unit push takes drag into account without computing it: a direction
        // of length 2 must give twice unit.z, and an area turned by 90 degrees must give the same
        // speed along X. The tolerance is 3 percent of that speed.
        const Vector3 want = c.expected * unit.z;
        EXPECT_NEAR(v.x, want.x, 0.03f * unit.z) << c.name;
        EXPECT_NEAR(v.z, want.z, 0.03f * unit.z) << c.name;
    }
}

TEST_F(TrackFixture, ACarWreckedInsideAForceAreaIsDroppedAndOnlyPushedAgainAfterReEntering) {
    CarTimes times{0.3f, 0.4f, 0.3f};
    Car car = world.SpawnCar(Vector3{0, 0.6f, 8}, true, times);
    // The area at 10 pushes along +Z by default, towards the hazard at 12.5, so the car enters the
    // list first and is wrecked afterwards.
    auto* area = world.PlaceAs<ForceArea>("ForceArea", Vector3{0, 0, 10});
    area->force = 20;
    world.PlaceAs<DamageDealer>("Hazard", Vector3{0, 0, 12.5f});
    int deaths = 0;
    car.health->onDie.AddListener([&] { ++deaths; });

    ASSERT_TRUE(world.StepUntil([&] { return area->ForceableCount() == 1; }, 0.2f));
    ASSERT_TRUE(world.StepUntil([&] { return deaths == 1; }, 2.0f)) << "the push carries the car into the hazard";
    world.Step(3);
    EXPECT_EQ(area->ForceableCount(), 0u);

    // Back at the start, pushable again, but no longer in the area's list.
    ASSERT_TRUE(world.StepUntil([&] { return car.forceable->CanAddForce(); }, 2.0f));
    // Gives a stale entry time to show itself: if the area still held the car, it would be pushed
    // away from the start during this half second.
    world.StepSeconds(0.5f);
    EXPECT_EQ(area->ForceableCount(), 0u);
    EXPECT_LT(Flat(car.motor->GetVelocity()).Magnitude(), 0.05f);
    // Where it was put back (the point stands 0.1 above the ball's resting height).
    EXPECT_LT(Flat(car.Position() - world.start->GetPosition()).Magnitude(), 0.05f);

    // Only a fresh entry puts the car back on the list, and the speed checked below shows that the
    // push works again.
    world.Teleport(car, Vector3{0, 0.6f, 8});
    world.Step(3);
    EXPECT_EQ(area->ForceableCount(), 1u);
    world.Step(6);
    EXPECT_GT(car.motor->GetVelocity().z, 0.5f);
}

TEST_F(TrackFixture, TwoCollidersOfOneCarMakeOneEntryAndLeavingEmptiesTheList) {
    Car car = world.SpawnCar(Vector3{0, 0.6f, -5});
    GameObject* bumper = GameObject::Create("Bumper");
    // On the ball's layer and under the moving body, the bumper is as visible to the area as the
    // ball itself, so the car enters with two colliders at once.
    bumper->SetLayer(car.BallLayer());
    bumper->GetTransform()->SetParent(car.motor->GetTransform(), false);
    bumper->AddComponent<Platform::SphereCollider>()->radius = 0.3f;
    auto* area = world.PlaceAs<ForceArea>("ForceArea", Vector3{0, 0, 10});
    // No push, so the car stays where it is teleported and the count depends on contacts alone.
    area->force = 0;

    world.Teleport(car, Vector3{0, 0.6f, 10});
    world.Step(3);
    EXPECT_EQ(area->ForceableCount(), 1u);
    EXPECT_TRUE(area->Holds(car.forceable));
    world.Teleport(car, Vector3{0, 0.6f, -5});
    world.Step(3);
    EXPECT_EQ(area->ForceableCount(), 0u);
}

TEST_F(TrackFixture, ACollectibleGoesToTheFirstCarWithItsEffectAtTheModel) {
    auto* coin = world.PlaceAs<Game::Collectible>("Collectible", Vector3{0, 0, 10});
    // Read while the collectible is still in place, for comparison with the effect once it has
    // been collected.
    const Vector3 model = coin->modelPoint->GetPosition();
    // A loose ball is no car.
    GameObject* ball = GameObject::Create("Ball");
    ball->GetTransform()->SetPosition(Vector3{0, 3, 10});
    ball->AddComponent<Platform::Rigidbody>();
    ball->AddComponent<Platform::SphereCollider>()->radius = 0.3f;
    world.StepSeconds(0.8f);
    // The ball has had 0.8 seconds to fall onto the collectible, which must neither disappear nor
    // be used up.
    ASSERT_TRUE(coin->GetGameObject()->IsActiveSelf());

    Car car = world.SpawnCar(Vector3{0, 0.6f, 0});
    car.physics->SetDrive(true);
    ASSERT_TRUE(world.StepUntil([&] { return !coin->GetGameObject()->IsActiveSelf(); }, 2.0f));
    EXPECT_FALSE(coin->IsWatching());
    const auto effects = ActiveFromPool(coin->collectFx);
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_LT((effects[0]->GetTransform()->GetPosition() - model).Magnitude(), 1e-4f);
}

TEST(RandomDashTest, EachAxisGetsAMagnitudeInRangeWithItsOwnSign) {
    TrackWorld world;
    // A fixed seed makes the 40 dashes the same on each run, so the sign counts cannot fail by
    // chance.
    Zo::Utility::GameRandom().Seed(7);
    GameObject* go = GameObject::Create("Crate");
    go->GetTransform()->SetPosition(Vector3{0, 50, 0});
    auto* body = go->AddComponent<Platform::Rigidbody>();
    // Without gravity the dash is the only force, and a velocity after one step can be turned back
    // into it.
    body->useGravity = false;
    body->mass = 2;
    go->AddComponent<Platform::SphereCollider>();
    const float dt = 0.02f;
    int negatives[3] = {0, 0, 0};
    for (int i = 0; i < 40; ++i) {
        body->SetVelocity(Vector3::zero());
        Zo::Extensions::RigidbodyExtension::RandomDash(body, 3, 5);
        world.FixedSteps(1);  // v = F / m * dt
        // The formula reversed: with mass 2 and a step of 0.02 the factor is 100, so a speed of
        // 0.03 means a force of 3 and 0.05 means 5. Velocity is cleared before each dash, or the
        // forces would add up.
        const Vector3 f = body->GetVelocity() * (body->mass / dt);
        const float axes[3] = {f.x, f.y, f.z};
        for (int a = 0; a < 3; ++a) {
            EXPECT_GE(std::fabs(axes[a]), 3 - 1e-3f);
            EXPECT_LE(std::fabs(axes[a]), 5 + 1e-3f);
            negatives[a] += axes[a] < 0 ? 1 : 0;
        }
    }
    for (int a = 0; a < 3; ++a) {
        // About 20 of the 40 values should be negative. An axis whose sign never changed would
        // give 0 or 40 and fall outside these limits.
        EXPECT_GT(negatives[a], 5) << "axis " << a;
        EXPECT_LT(negatives[a], 35) << "axis " << a;
    }
    Zo::Extensions::RigidbodyExtension::RandomDash(nullptr, 1, 2);  // ignored
}

}  // namespace
