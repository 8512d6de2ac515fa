#include "track/PlayerController.h"

#include "car/ArcadeCarPhysics.h"
#include "car/CarController.h"
#include "core/events/EventArgs.h"
#include "core/events/EventManager.h"
#include "core/events/EventRunner.h"
#include "core/managers/MainManager.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Camera.h"

using Platform::Vector3;
using Zo::Managers::Events::EventArgs;
using Zo::Managers::Events::EventRunner;
using Zo::Managers::Events::EventTypes;
using Zo::Managers::Events::Listener;
using Zo::Managers::Events::Vector3Args;

void PlayerController::Reflect(Platform::TypeBuilder<PlayerController>& t) {
    t.Base<Game::BaseController>();
    t.Field<Platform::Ref<Game::CarController>>("car", &PlayerController::car);
    t.Field("cameraAngle", &PlayerController::cameraAngle);
}

void PlayerController::Initialize() {
    if (Platform::Camera* main = Platform::Camera::Main()) cameraAngle = main->GetTransform()->GetEulerAngles().y;

    Zo::Managers::EventManager* bus = Zo::Managers::MainManager::Events();
    if (!bus) return;
    using Platform::EndOn;
    bus->Register(EventTypes::OnHoldStart, Listener::Make(this, &PlayerController::OnPointerDown), EndOn::Round);
    bus->RegisterOnStationary(Listener::Make(this, &PlayerController::OnPointerDrag), EndOn::Round);
    bus->Register(EventTypes::OnHoldFinish, Listener::Make(this, &PlayerController::OnPointerUp), EndOn::Round);
}

void PlayerController::SetCar(Game::CarController* newCar) {
    car = newCar;
    if (!newCar) return;
    // Connected once per car, however often the car comes back.
    newCar->OnVictory.AddListenerOnce(this, &PlayerController::CarWon);
    newCar->OnEliminate.AddListenerOnce(this, &PlayerController::CarEliminated);
    newCar->Initialize(this);
}

// A level ends once: a car put out again by a later section, or a win after a loss, is not a
// second result (that would report the level twice and open its panel twice).
void PlayerController::CarWon() {
    if (levelDecided) return;
    levelDecided = true;
    EventRunner::LevelSuccess();
}

void PlayerController::CarEliminated() {
    if (levelDecided) return;
    levelDecided = true;
    EventRunner::LevelFail();
}

void PlayerController::OnPointerDown(const EventArgs* args) {
    Game::ArcadeCarPhysics* physics = car ? car->CarPhysics() : nullptr;
    if (!physics) return;
    physics->SetDrive(true);
    Steer(args);
}

void PlayerController::OnPointerDrag(const EventArgs* args) { Steer(args); }

void PlayerController::OnPointerUp(const EventArgs*) {
    if (Game::ArcadeCarPhysics* physics = car ? car->CarPhysics() : nullptr) physics->SetDrive(false);
}

Vector3 PlayerController::SteerDirection(float x, float y, float cameraAngle) {
    // No direction heads along +Z whatever the yaw; a signed zero could read as 180.
    if (x == 0 && y == 0) return Vector3::zero();
    return Platform::Quaternion::AngleAxis(cameraAngle, Vector3::up()) * Vector3{x, 0, y};
}

void PlayerController::Steer(const EventArgs* args) {
    const auto* input = dynamic_cast<const Vector3Args*>(args);
    Game::ArcadeCarPhysics* physics = car ? car->CarPhysics() : nullptr;
    if (!input || !physics) return;
    physics->Steer(SteerDirection(input->x, input->y, cameraAngle));
}
