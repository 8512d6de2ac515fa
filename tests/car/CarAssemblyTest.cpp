/*
 * Tests the car as assembled from its components: health, effects, physics, check points, wrecks
 * and forces, run in a simulated world that advances by frames or seconds. A test acts through the
 * public calls, lets time pass where the result needs it, then reads back component state, active
 * objects, sounds or materials. Cars made with `Car` are ready to drive, while those made with
 * `Spawn` are still to be initialised by the test, which leaves room to alter them first. No state
 * passes from one test to the next, because the engine or world is built anew inside each test or
 * its fixture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "car/CarHealthController.h"
#include "car/Forceable.h"
#include "car/Health.h"
#include "car/support/CarWorld.h"
#include "core/pool/PoolElement.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Ticks.h"
#include "platform/physics/Physics.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"
#include "track/CarCheckPointController.h"
#include "track/ParkedCar.h"

namespace {

using namespace CarTest;
using Game::CarController;
using Game::CarEffects;

// Stands in for the interface's fill bar: remembers what it was asked to show.
class FillSpy : public Component {
public:
    // FillSpy shares nothing with a real bar but Component, so SetFill is published under a string
    // name by which it can be found and called. The name must stay in step with the one the caller
    // looks up, or `fills` stays empty.
    static void Reflect(TypeBuilder<FillSpy>& t) { t.Method("SetFill", &FillSpy::SetFill); }
    void SetFill(float f) { fills.push_back(f); }
    // Kept in call order and never cleared, so a missing, extra or reordered update shows up when
    // the whole list is compared.
    std::vector<float> fills;
};

TEST(HealthTest, ChangesAreClampedAndEveryHitAtZeroDies) {
    Engine engine;
    RegisterComponent<FillSpy>("FillSpy");
    Game::RegisterCarTypes();
    GameObject* go = GameObject::Create("Target");
    auto* bar = go->AddComponent<FillSpy>();
    auto* h = go->AddComponent<Health>();
    h->haveHealthBar = true;
    h->healthBar = bar;
    int deaths = 0;
    std::vector<float> damages, heals;
    h->onDie.AddListener([&] { ++deaths; });
    h->onTakeDamage.AddListener([&](float d) { damages.push_back(d); });
    h->onHeal.AddListener([&](float a) { heals.push_back(a); });

    // One action with the state expected after it. `value` depends on `op`: points for Damage, a
    // fraction of the maximum for Heal, the new maximum for Max, and unused for Full. `deaths` is
    // a running total, not the deaths of that step.
    struct Step {
        const char* what;
        enum { Damage, Heal, Full, Max } op;
        float value;
        float health;
        int deaths;
    };
    // Rows run on the same Health, so each starts where the last one ended and the order matters.
    // From a full 100, 30 damage leaves 70; 9999 then stops at 0 and counts one death, and 5 more
    // at 0 counts a second. Inserting a row shifts the expected values of those after it, and the
    // event lists below too.
    const Step steps[] = {
        {"a scratch", Step::Damage, 30, 70, 0},        {"a hazard", Step::Damage, 9999, 0, 1},
        {"hit again at zero", Step::Damage, 5, 0, 2},   {"a negative hit heals, clamped", Step::Damage, -500, 100, 2},
        {"down to exactly zero", Step::Damage, 100, 0, 3}, {"half healed", Step::Heal, 0.5f, 50, 3},
        {"over-healed", Step::Heal, 2, 100, 3},         {"respawn", Step::Full, 0, 100, 3},
        {"new maximum", Step::Max, 40, 40, 3},          {"negative maximum", Step::Max, -5, 0, 3},
    };
    for (const Step& s : steps) {
        // Adds the row's text to a failure message, since the checks below share the same lines
        // for all rows.
        SCOPED_TRACE(s.what);
        switch (s.op) {
            case Step::Damage: h->TakeDamage(s.value); break;
            case Step::Heal: h->Heal(s.value); break;
            case Step::Full: h->FullHealth(); break;
            case Step::Max: h->SetMaxHealth(s.value); break;
        }
        EXPECT_FLOAT_EQ(h->CurrentHealth(), s.health);
        EXPECT_EQ(deaths, s.deaths);
    }
    // Damage listeners get the amount asked for, not the health actually lost: 9999 is reported
    // although only 70 was left, and the healing -500 is reported as damage too.
    EXPECT_EQ(damages, (std::vector<float>{30, 9999, 5, -500, 100}));
    // Heal turns its fraction into points before reporting, and does not clamp the report: 0.5 of
    // 100 gives 50, and 2 gives 200 though health stops at 100. FullHealth adds no entry.
    EXPECT_EQ(heals, (std::vector<float>{50, 200}));
    // The bar saw every change as a fraction; a maximum of -5 still shows 1.
    EXPECT_EQ(bar->fills, (std::vector<float>{0.7f, 0, 0, 1, 0, 0.5f, 1, 1, 1, 1}));
    // Read while the maximum is still the -5 of the last row. The percentage falls back to 0 here,
    // although the bar was sent 1 for the same state.
    EXPECT_EQ(h->HealthPercent(), 0) << "no maximum, no fraction";
}

// Per tyre: whether its trail draws (its smoke must agree).
std::vector<bool> Emitting(const CarEffects* fx) {
    std::vector<bool> out;
    // Marks and smokes are paired by index, so the two lists must run in the same tyre order. The
    // check inside does not stop the loop, so the result has an entry for each mark even after a
    // mismatch.
    for (size_t i = 0; i < fx->tireMarks.size(); ++i) {
        const bool trail = fx->tireMarks[i]->emitting;
        EXPECT_EQ(fx->smokes[i]->IsEmissionEnabled(), trail) << "tyre " << i;
        out.push_back(trail);
    }
    return out;
}

class CarAssemblyTest : public ::testing::Test {
protected:
    // The ground is laid before the test body runs, so cars made there have something to stand on.
    CarAssemblyTest() { w.Ground(); }
    CarWorld w;
};

TEST_F(CarAssemblyTest, VictoryAndEliminationTakeControlAndRunTheirListsEveryTime) {
    CarController* car = w.Car();
    int victories = 0, eliminations = 0;
    car->OnVictory.AddListener([&] { ++victories; });
    car->OnEliminate.AddListener([&] { ++eliminations; });
    for (int round = 1; round <= 2; ++round) {
        // Control is handed back before each of the two calls; otherwise the check after Eliminate
        // would pass merely because Victory had already taken it.
        car->CarPhysics()->SetControl(true);
        car->Victory();
        EXPECT_FALSE(car->CarPhysics()->canControl);
        car->CarPhysics()->SetControl(true);
        car->Eliminate();
        EXPECT_FALSE(car->CarPhysics()->canControl);
        EXPECT_EQ(victories, round);
        EXPECT_EQ(eliminations, round);
    }
}

TEST(CarTyreMarksTest, StartOnceAndOnlyUnderWheelsOnTheGround) {
    // A ledge whose edge runs along x = 0: the car's left wheels hang over it.
    CarWorld world;
    // Centred at x = 10 and 20 wide, the block spans x = 0 to 20, and its top lies at y = -0.5 +
    // 0.5 = 0.
    world.Block("Ledge", Vector3(10, -0.5f, 0), Vector3(20, 1, 20));
    CarController* car = world.Spawn("Car1", Vector3(0.3f, 0, 0));
    car->GetGameObject()->GetComponent<Game::CarAudio>()->Initialize();
    CarEffects* fx = car->GetGameObject()->GetComponent<CarEffects>();
    fx->Initialize();
    // Time spent standing on the ledge must not start marks by itself; they wait for
    // SetTireMarks(true).
    world.Seconds(0.3f);
    ASSERT_EQ(fx->tireMarks.size(), 4u);  // FL, FR, BL, BR
    EXPECT_EQ(Emitting(fx), std::vector<bool>(4, false));

    // Counted after initialisation, so that the difference later on is due to the tyre marks
    // alone.
    const size_t ticks = world.engine.Ticks().ActiveCount();
    fx->SetTireMarks(true);
    // The repeated call must change nothing: the count rises by one, not two, and a single squeal
    // plays.
    fx->SetTireMarks(true);
    EXPECT_EQ(world.engine.Ticks().ActiveCount(), ticks + 1) << "one tyre tick";
    world.Frames(3);
    EXPECT_EQ(world.PlaysOn("Tire"), 1u) << "one squeal";
    // In the order FL, FR, BL, BR this means the right-hand wheels, the ones over the ledge.
    EXPECT_EQ(Emitting(fx), (std::vector<bool>{false, true, false, true}));

    // Lifted clear of the ground, every tyre stops; set down again, the grounded ones start.
    Rigidbody* body = car->GetGameObject()->GetComponent<Game::ArcadeCarPhysics>()->carRb.Get();
    // Marks are still requested during the lift. Only ground contact changes, so the tyres must
    // stop and restart without another SetTireMarks call.
    body->SetPosition(body->GetPosition() + Vector3(0, 3, 0));
    world.Frames(2);
    EXPECT_EQ(Emitting(fx), std::vector<bool>(4, false));
    world.Seconds(1.5f);
    EXPECT_EQ(Emitting(fx), (std::vector<bool>{false, true, false, true}));

    // Switching off must give back the tick taken above, and a second switch-off must be harmless.
    fx->SetTireMarks(false);
    EXPECT_EQ(world.engine.Ticks().ActiveCount(), ticks);
    EXPECT_EQ(Emitting(fx), std::vector<bool>(4, false));
    fx->SetTireMarks(false);
    world.Seconds(1);
    EXPECT_FALSE(car->GetGameObject()->GetComponent<Game::CarAudio>()->tireSource->IsPlaying());
}

TEST_F(CarAssemblyTest, ADrivenCarMarksSharpTurnsAndSlidesButNotStraightRuns) {
    CarController* car = w.Car();
    Game::ArcadeCarPhysics* p = car->CarPhysics();
    CarEffects* fx = car->CarEffects();
    p->SetDrive(true);
    w.Seconds(1);
    EXPECT_FALSE(fx->tireMarksEmitting) << "straight ahead";
    // The car sets off along +z, so this direction lies about 101 degrees to its left, a turn far
    // from straight ahead.
    p->Steer(Vector3(-1, 0, -0.2f));
    w.Frames(2);
    EXPECT_TRUE(fx->tireMarksEmitting) << "a sharp turn";
    w.Seconds(1.5f);
    EXPECT_FALSE(fx->tireMarksEmitting) << "the turn is done";
    // Taking the drive away while the car is moving makes it slide, which counts as a reason for
    // marks just as the sharp turn does.
    p->SetDrive(false);
    w.Frames(2);
    EXPECT_TRUE(fx->tireMarksEmitting) << "sliding to a stop";
    w.Seconds(3);
    EXPECT_FALSE(fx->tireMarksEmitting) << "stopped";
    // Points already laid remain after emission ends. Checking this first gives the zero counts
    // after ClearSkidmarks a meaning.
    EXPECT_GT(fx->tireMarks[0]->PositionCount(), 0u);
    fx->ClearSkidmarks();
    for (const auto& t : fx->tireMarks) EXPECT_EQ(t->PositionCount(), 0u);
}

TEST_F(CarAssemblyTest, InitialisingPaintsTheBodyAndShowsTheArrowOnlyOnThePlayersCar) {
    CarController* player = w.Car("Car1", Vector3(-5, 0, 0));
    CarController* opponent = w.Car("EnemyCar", Vector3(5, 0, 0));
    for (CarController* car : {player, opponent}) {
        CarEffects* fx = car->CarEffects();
        ASSERT_NE(fx->BodyMaterial(), nullptr);
        for (const auto& mesh : fx->bodyMeshes) EXPECT_EQ(mesh->GetMaterial(), fx->BodyMaterial());
    }
    // The two cars must hold separate material objects, so a change to one car's paint cannot show
    // on the other.
    EXPECT_NE(player->CarEffects()->BodyMaterial(), opponent->CarEffects()->BodyMaterial());

    Transform* arrow = player->CarEffects()->arrow.Get();
    EXPECT_TRUE(arrow->GetGameObject()->IsActiveSelf());
    EXPECT_FALSE(opponent->CarEffects()->arrow->GetGameObject()->IsActiveSelf());
    // The arrow shows the requested heading at once, before the car has turned.
    player->CarPhysics()->Steer(Vector3(1, 0, 0));
    w.Frames(1);
    // Headings are measured from +z, so +x is 90 degrees. After one frame the arrow is already
    // there while the pivot that turns the car is still at 0.
    EXPECT_NEAR(Heading(arrow), 90, 1e-3f);
    EXPECT_NEAR(Heading(player->CarPhysics()->handlingPivot.Get()), 0, 1e-3f);

    // The podium borrows the winner model; taking it back restores and hides it.
    Transform* winner = player->CarEffects()->Winner();
    // Saved before the model is moved. Parent, position and active state are then all altered, so
    // that each of the three checks at the end would fail if TakeBackWinner left its part undone.
    const Vector3 local = winner->GetLocalPosition();
    GameObject* podium = GameObject::Create("Podium");
    winner->SetParent(podium->GetTransform(), false);
    winner->SetLocalPosition(Vector3(3, 3, 3));
    winner->GetGameObject()->SetActive(true);
    player->CarEffects()->TakeBackWinner();
    EXPECT_EQ(winner->GetParent(), player->GetTransform());
    EXPECT_EQ(winner->GetLocalPosition(), local);
    EXPECT_FALSE(winner->GetGameObject()->IsActiveSelf());
}

TEST_F(CarAssemblyTest, ABodyMaterialReplacesOnlyTheFirstMaterial) {
    // Spawned rather than made with `Car`, because the materials have to be in place before
    // Initialize paints the body.
    CarController* car = w.Spawn("Car1", Vector3::zero());
    CarEffects* fx = car->GetGameObject()->GetComponent<CarEffects>();
    MeshRenderer* body = fx->bodyMeshes[0].Get();
    Material trim;
    body->SetMaterials({nullptr, &trim});
    fx->Initialize();
    // Stops the test here if the second slot was lost, as index 1 is read below.
    ASSERT_EQ(body->GetMaterials().size(), 2u);
    EXPECT_EQ(body->GetMaterial(), fx->BodyMaterial());
    EXPECT_EQ(body->GetMaterials()[1].Get(), &trim);

    // Without a paint the meshes stay as authored.
    CarController* plain = w.Spawn("Car1", Vector3(6, 0, 0));
    CarEffects* plainFx = plain->GetGameObject()->GetComponent<CarEffects>();
    // With no body material set, Initialize must leave the mesh's own material alone instead of
    // assigning null.
    plainFx->bodyMaterial = nullptr;
    Material authored;
    plainFx->bodyMeshes[0]->SetMaterials({&authored});
    plainFx->Initialize();
    EXPECT_EQ(plainFx->bodyMeshes[0]->GetMaterial(), &authored);
}

TEST_F(CarAssemblyTest, ExplodingLeavesAWreckInThePoseOfTheCarAndRespawnsIt) {
    w.Pools();
    CarController* car = w.Car();
    Game::ArcadeCarPhysics* p = car->CarPhysics();
    p->SetDrive(true);
    p->Steer(Vector3(1, 0, 1));
    w.Seconds(1);
    // The pose is recorded just before the fatal hit, while the car is moving and turned, so a
    // wreck left at the origin or unrotated would not match.
    const Vector3 at = car->GetTransform()->GetPosition();
    const Quaternion pivotLocal = p->handlingPivot->GetLocalRotation();

    car->GetGameObject()->GetComponent<Health>()->TakeDamage(9999);
    // The body is held where it blew up, its ball off; the root stays on to carry the respawn.
    EXPECT_FALSE(p->IsBodyActive());
    EXPECT_FALSE(p->ballCollider->GetGameObject()->IsActiveSelf());
    EXPECT_FALSE(p->car->GetGameObject()->IsActiveSelf());
    EXPECT_TRUE(car->GetGameObject()->IsActiveSelf());
    EXPECT_FALSE(car->Forceable()->CanAddForce());
    EXPECT_TRUE(car->CheckPointController()->HasPendingRespawn());

    const auto* wrecks = w.pools->FindQueue(Zo::Managers::Pool::PoolID::Car1Exploded);
    ASSERT_NE(wrecks, nullptr);
    Game::ParkedCar* wreck = nullptr;
    for (auto* pc : w.engine.Scenes().FindObjectsOfType<Game::ParkedCar>())
        if (pc->GetGameObject()->IsActiveInHierarchy() && pc->GetName() == "Car1Exploded") wreck = pc;
    ASSERT_NE(wreck, nullptr);
    EXPECT_EQ(wreck->GetTransform()->GetPosition(), at);
    EXPECT_EQ(wreck->handlingPivot->GetLocalRotation(), pivotLocal);
    EXPECT_NE(wreck->bodies[0]->GetMaterial(), car->CarEffects()->BodyMaterial()) << "a wreck keeps its paint";
    bool explosion = false;
    for (auto* e : w.engine.Scenes().FindObjectsOfType<Zo::Managers::Pool::PoolElement>())
        if (e->GetPoolId() == Zo::Managers::Pool::PoolID::Explosion && e->GetGameObject()->IsActiveInHierarchy())
            explosion = (e->GetTransform()->GetPosition() - at).Magnitude() < 1e-4f;
    EXPECT_TRUE(explosion);
    // The sound and the haptic pulse are looked at only after a frame has run.
    w.Frames(1);
    EXPECT_EQ(w.PlaysOn("ExplosionSfx"), 1u);
    ASSERT_EQ(w.haptics.Calls().size(), 1u);
    EXPECT_EQ(w.haptics.Calls()[0].kind, HapticPulse::HeavyImpact);
    w.Seconds(0.5f);
    EXPECT_EQ(car->GetTransform()->GetPosition(), at) << "held, not falling or sliding on";

    // After the respawn delay the car is back, whole, at its check point.
    GameObject* point = GameObject::Create("Start");
    // The check point is set while the respawn is already pending, yet the car must return to it,
    // so the destination is not fixed at the moment of death.
    point->GetTransform()->SetPosition(Vector3(0, 0.5f, 0));
    car->CheckPointController()->CheckPoint(point->GetTransform());
    // One frame and 0.5 seconds have already passed, so this brings the total to about 0.1 seconds
    // beyond the respawn delay.
    w.Seconds(car->CheckPointController()->respawnDelay - 0.4f);
    EXPECT_TRUE(p->car->GetGameObject()->IsActiveSelf());
    EXPECT_TRUE(p->IsBodyActive());
    EXPECT_TRUE(p->ballCollider->GetGameObject()->IsActiveSelf());
    EXPECT_LT(p->CarRb()->GetVelocity().Magnitude(), 0.05f) << "back at rest, not at the speed it blew up at";
    EXPECT_FLOAT_EQ(car->GetGameObject()->GetComponent<Health>()->CurrentHealth(), 100);
    EXPECT_LT((car->GetTransform()->GetPosition() - Vector3(0, 0.5f, 0)).Magnitude(), 0.1f);
}

// One body on the root owns both colliders: it goes off and on with the car, joint-free.
TEST_F(CarAssemblyTest, TheCarIsOneBodyThatGoesOffAndOnWithIt) {
    CarController* car = w.Car();
    Game::ArcadeCarPhysics* p = car->CarPhysics();
    Rigidbody* body = p->CarRb();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetGameObject(), car->GetGameObject());
    // Passing true includes inactive children, so a second body hidden on a switched-off object
    // would be counted as well.
    EXPECT_EQ(car->GetGameObject()->GetComponentsInChildren<Rigidbody>(true).size(), 1u);
    EXPECT_EQ(p->CarCollider()->attachedRigidbody(), body);
    EXPECT_EQ(p->ballCollider->attachedRigidbody(), body);

    car->SetCarActivation(false);
    EXPECT_FALSE(p->ballCollider->GetGameObject()->IsActiveInHierarchy());
    car->SetCarActivation(true);
    // Reactivating the objects is followed by a fresh Initialize before driving; the distance
    // covered afterwards shows that the car's ticks run again.
    car->Initialize(nullptr);
    car->CarPhysics()->SetDrive(true);
    w.Seconds(1);
    EXPECT_GT(car->GetTransform()->GetPosition().z, 3) << "ticks restarted";
    EXPECT_LT(std::fabs(car->GetTransform()->GetPosition().y - 0.5f), 0.05f) << "the ball on the ground";
}

TEST_F(CarAssemblyTest, ForceableAppliesForcesToTheCarsBody) {
    CarController* car = w.Car();
    Game::Forceable* f = car->Forceable();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetGameObject(), car->CarPhysics()->CarRb()->GetGameObject());
    // VelocityChange ignores mass, so 5 along z must appear as a velocity of 5 whatever the body
    // weighs, and it is read before any time passes.
    f->AddForce(Vector3(0, 0, 5), ForceMode::VelocityChange);
    EXPECT_NEAR(car->CarPhysics()->CarRb()->GetVelocity().z, 5, 1e-4f);
    EXPECT_TRUE(f->CanAddForce());
    f->canAddForce = false;
    EXPECT_FALSE(f->CanAddForce());
}

TEST_F(CarAssemblyTest, AParkedCopyFreezesTheCarsPoseAndCanBeIgnored) {
    CarController* car = w.Car();
    Game::ArcadeCarPhysics* p = car->CarPhysics();
    p->SetDrive(true);
    p->Steer(Vector3(-1, 0, 1));
    w.Seconds(1);
    GameObject* copyGo = Instantiate(w.content->GetTemplate("templates/cars/Car2Exploded"), nullptr);
    auto* copy = copyGo->GetComponent<Game::ParkedCar>();
    Material paint;
    // Copies the root's position and the local rotations of the car and its pivot. A paint is
    // handed over here, and all of the copy's bodies take it.
    copy->Setup(car->GetTransform(), p->car.Get(), p->handlingPivot.Get(), &paint);
    EXPECT_EQ(copy->GetTransform()->GetPosition(), car->GetTransform()->GetPosition());
    EXPECT_EQ(copy->car->GetLocalRotation(), p->car->GetLocalRotation());
    EXPECT_EQ(copy->handlingPivot->GetLocalRotation(), p->handlingPivot->GetLocalRotation());
    for (const auto& b : copy->bodies) EXPECT_EQ(b->GetMaterial(), &paint);

    copy->FindColliders();
    // An empty list would let the loop below pass without checking anything, so the test stops
    // here instead.
    ASSERT_FALSE(copy->carColliders.empty());
    copy->IgnoreWith(p);
    // Ignoring is set per pair of colliders, and the car has two, body and ball, so both must be
    // ignored by each collider of the copy.
    for (const auto& c : copy->carColliders) {
        EXPECT_TRUE(Physics::GetIgnoreCollision(c.Get(), p->CarCollider()));
        EXPECT_TRUE(Physics::GetIgnoreCollision(c.Get(), p->ballCollider.Get()));
    }
}

}  // namespace
