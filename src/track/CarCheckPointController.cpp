#include "track/CarCheckPointController.h"

#include "car/ArcadeCarPhysics.h"
#include "car/CarController.h"
#include "car/CarEffects.h"
#include "car/Forceable.h"
#include "car/Health.h"
#include "core/events/EventManager.h"
#include "core/events/Listener.h"
#include "core/managers/MainManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Ticks.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"

namespace Game {

using Zo::Managers::Events::EventTypes;
using Zo::Managers::Events::Listener;

void CarCheckPointController::Reflect(Platform::TypeBuilder<CarCheckPointController>& t) {
    t.Field("respawnDelay", &CarCheckPointController::respawnDelay)
        .Field("ghostDuration", &CarCheckPointController::ghostDuration)
        .Field("controlFreezeTime", &CarCheckPointController::controlFreezeTime)
        .Field("isPlayer", &CarCheckPointController::isPlayer)
        .Field("checkPoint", &CarCheckPointController::checkPoint);
    t.Method("Respawn", &CarCheckPointController::Respawn)
        .Method("FastRespawn", &CarCheckPointController::FastRespawn)
        .Method("RespawnFromCheckPoint", &CarCheckPointController::RespawnFromCheckPoint);
}

void CarCheckPointController::Initialize() {
    Platform::GameObject* go = GetGameObject();
    controller = go->GetComponent<CarController>();
    health = go->GetComponent<Health>();
    if (!isPlayer) return;
    if (Zo::Managers::EventManager* bus = Zo::Managers::MainManager::Events()) {
        // The player's car is initialised each time it is chosen: keep a single listener.
        const Listener listener = Listener::Make(this, &CarCheckPointController::ResetCar);
        bus->Unregister(EventTypes::ResetCar, listener);
        bus->Register(EventTypes::ResetCar, listener, Platform::EndOn::Round);
    }
}

void CarCheckPointController::ResetCar(const Zo::Managers::Events::EventArgs*) { Respawn(); }

void CarCheckPointController::CheckPoint(Platform::Transform* point) {
    // A check point authored without its point must not erase the one the car has.
    if (point) checkPoint = point;
}

void CarCheckPointController::RespawnFromCheckPoint() {
    timer.Disconnect();
    timer = Platform::Ticks::Timer(respawnDelay, {this, &CarCheckPointController::Respawn})
                .AddTo(GetGameObject(), Platform::EndOn::Disable);
}

void CarCheckPointController::FastRespawn() { Respawn(); }

void CarCheckPointController::Respawn() {
    CarController* car = controller.Get();
    ArcadeCarPhysics* physics = car ? car->CarPhysics() : nullptr;
    if (!physics) return;  // not initialised yet: nothing to put back

    // After an explosion or a park the frame and the body are off.
    Platform::Transform* frame = physics->car.Get();
    if (frame && !frame->GetGameObject()->IsActiveSelf()) {
        frame->GetGameObject()->SetActive(true);
        physics->SetBodyActive(true);
    }
    physics->ResetMotor();
    physics->SetControl(false);
    if (CarEffects* effects = car->CarEffects()) {
        effects->SetTireMarks(false);
        effects->ClearSkidmarks();
    }
    // Without any point the car comes back where it is.
    if (Platform::Transform* point = checkPoint.Get()) physics->SetTransform(point);
    if (Health* h = health.Get()) h->FullHealth();
    physics->SetGhostMode(true);

    // Neither timer is kept: a later respawn lets these run out at their own times. Both are tied to
    // the car and end with it.
    Platform::GameObject* go = GetGameObject();
    Platform::Ticks::Timer(ghostDuration, {car, [car] {
        if (ArcadeCarPhysics* p = car->CarPhysics()) p->SetGhostMode(false);
    }}).AddTo(go, Platform::EndOn::Disable);
    Platform::Ticks::Timer(controlFreezeTime, {car, [car] {
        if (Forceable* f = car->Forceable()) f->canAddForce = true;
        if (ArcadeCarPhysics* p = car->CarPhysics()) p->SetControl(true);
    }}).AddTo(go, Platform::EndOn::Disable);
}

}  // namespace Game
