/*
 * Drives an opponent's car towards targetPosition. Initialize finds the car, hooks its victory and
 * elimination to Stop and waits for the level's start, which sets two loops going: one steers
 * every update, the other periodically respawns a car that has barely moved. Drive has to run
 * before Steering, which reads the distance and direction it works out. SetTarget only stores the
 * goal, and the next update acts on it. Stop ends both loops, and only OnLevelStart connects them
 * again.
 */
#include "track/EnemyController.h"

#include "car/ArcadeCarPhysics.h"
#include "car/CarController.h"
#include "core/events/EventManager.h"
#include "core/managers/MainManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Ticks.h"
#include "platform/core/Transform.h"
#include "track/CarCheckPointController.h"

using Platform::Vector3;
using Zo::Managers::Events::EventTypes;
using Zo::Managers::Events::Listener;

void EnemyController::Reflect(Platform::TypeBuilder<EnemyController>& t) {
    t.Base<Game::BaseController>();
    t.Field<Platform::Ref<Game::CarController>>("car", &EnemyController::car);
    t.Field("brakeDistance", &EnemyController::brakeDistance)
        .Field("respawnCheckTime", &EnemyController::respawnCheckTime)
        .Field("respawnDistance", &EnemyController::respawnDistance)
        .Field("targetPosition", &EnemyController::targetPosition);
    t.Method("Stop", &EnemyController::Stop);
}

void EnemyController::Initialize() {
    // The level's start binds the driving to the object; its room is taken now, with the level.
    GetGameObject()->ReserveBindings(Platform::GameObject::InitialBindingRoom);
    // A car that is already set is kept; the search only fills an empty reference.
    if (!car) car = GetGameObject()->GetComponentInChildren<Game::CarController>(true);
    Game::CarController* c = car.Get();
    if (!c) return;  // nothing to drive

    // Once per car, however often it is initialised.
    c->OnVictory.AddListenerOnce(this, &EnemyController::Stop);
    c->OnEliminate.AddListenerOnce(this, &EnemyController::Stop);

    c->Initialize(this);
    lastPosition = c->GetTransform()->GetPosition();

    if (Zo::Managers::EventManager* bus = Zo::Managers::MainManager::Events())
        bus->Register(EventTypes::LevelStart, Listener::Make(this, &EnemyController::OnLevelStart),
                      Platform::EndOn::Round);
}

void EnemyController::OnLevelStart(const Zo::Managers::Events::EventArgs*) {
    Platform::GameObject* go = GetGameObject();
    // Cutting the old connections first leaves one loop of each kind if the level's start is
    // raised again.
    respawnChecker.Disconnect();
    respawnChecker = Platform::Ticks::Interval(respawnCheckTime, {this, &EnemyController::CheckStuck})
                         .AddTo(go, Platform::EndOn::Disable);
    updater.Disconnect();
    updater = Platform::Ticks::EveryUpdate({this, [this] {
                  Drive();
                  Steering();
              }}).AddTo(go, Platform::EndOn::Disable);
}

void EnemyController::SetTarget(Vector3 target) { targetPosition = target; }

void EnemyController::Stop() {
    updater.Disconnect();
    respawnChecker.Disconnect();
}

Vector3 EnemyController::CarPosition() const {
    Game::ArcadeCarPhysics* physics = car ? car->CarPhysics() : nullptr;
    if (physics && physics->car) return physics->car->GetPosition();
    return car ? car->GetTransform()->GetPosition() : GetTransform()->GetPosition();
}

void EnemyController::Drive() {
    Game::ArcadeCarPhysics* physics = car ? car->CarPhysics() : nullptr;
    if (!physics) return;
    const Vector3 position = CarPosition();
    distanceToTarget = Vector3::Distance(position, targetPosition);
    // The test is strict: with a brakeDistance of 5, a car 5.1 away drives on and one exactly 5
    // away lets go. Steering repeats the same test, so a braking car is not steered and
    // dirToTarget keeps its last value.
    if (distanceToTarget > brakeDistance) {
        physics->SetDrive(true);
        // A target this close (only possible with a tiny braking distance) gives no direction.
        const Vector3 offset = targetPosition - position;
        const float length = offset.Magnitude();
        dirToTarget = length > 0.00001f ? offset / length : Vector3::zero();
    } else {
        // Letting go is what starts the parking watch.
        physics->SetDrive(false);
    }
}

void EnemyController::Steering() {
    Game::ArcadeCarPhysics* physics = car ? car->CarPhysics() : nullptr;
    if (physics && distanceToTarget > brakeDistance) physics->Steer(dirToTarget);
}

void EnemyController::CheckStuck() {
    Game::CarController* c = car.Get();
    if (!c) return;
    // This is the net distance between two checks: with a respawnDistance of 2, a car that moved
    // 1.5 is respawned and one that moved 2.1 is left alone. FastRespawn acts at once, which the
    // reading below relies on.
    if (Vector3::Distance(c->GetTransform()->GetPosition(), lastPosition) <= respawnDistance)
        if (Game::CarCheckPointController* checkPoints = c->CheckPointController()) checkPoints->FastRespawn();
    // Read after the respawn, so the next period is measured from the respawn point.
    lastPosition = c->GetTransform()->GetPosition();
}
