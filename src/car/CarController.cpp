/*
 * Gathers a car's components once and hands them out through null-returning accessors. Initialize
 * completes every lookup before it initialises the first component, because a component may ask
 * this one for a sibling while starting up, as CarEffects does for the sounds. Victory and
 * Eliminate then announce the result and take control away from the physics.
 */
#include "car/CarController.h"

#include "car/ArcadeCarPhysics.h"
#include "car/BaseController.h"
#include "car/CarAudio.h"
#include "car/CarEffects.h"
#include "car/CarHealthController.h"
#include "car/Forceable.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "track/CarCheckPointController.h"
#include "track/CarParkController.h"

using namespace Platform;

namespace Game {

void CarController::Reflect(TypeBuilder<CarController>& t) {
    t.Field("OnVictory", &CarController::OnVictory).Field("OnEliminate", &CarController::OnEliminate);
    t.Method("Victory", &CarController::Victory).Method("Eliminate", &CarController::Eliminate);
}

// These accessors give null before Initialize has run, and afterwards for a component the car
// lacks, so callers test the result.
Game::ArcadeCarPhysics* CarController::CarPhysics() const { return carPhysics.Get(); }
Game::CarCheckPointController* CarController::CheckPointController() const { return checkPointController.Get(); }
Game::CarHealthController* CarController::CarHealthController() const { return carHealthController.Get(); }
::CarParkController* CarController::ParkController() const { return parkController.Get(); }
Game::CarAudio* CarController::CarAudio() const { return carAudio.Get(); }
Game::CarEffects* CarController::CarEffects() const { return carEffects.Get(); }
Game::BaseController* CarController::BaseController() const { return baseController.Get(); }
Game::Forceable* CarController::Forceable() const { return forceable.Get(); }

void CarController::Initialize(Game::BaseController* owner) {
    GameObject* go = GetGameObject();
    baseController = owner;
    carPhysics = go->GetComponent<ArcadeCarPhysics>();
    checkPointController = go->GetComponent<Game::CarCheckPointController>();
    carHealthController = go->GetComponent<Game::CarHealthController>();
    parkController = go->GetComponent<::CarParkController>();
    carAudio = go->GetComponent<Game::CarAudio>();
    carEffects = go->GetComponent<Game::CarEffects>();
    // Forceable is looked up on the rigid body's own object, which need not be this one. CarRb()
    // is read before the physics is initialised, so the body has to be available by then or
    // forceable stays null.
    Rigidbody* body = carPhysics ? carPhysics->CarRb() : nullptr;
    forceable = body ? body->GetGameObject()->GetComponent<Game::Forceable>() : nullptr;

    // Order matters: parking listens to the physics' drive state, the effects read the physics.
    if (ArcadeCarPhysics* p = carPhysics.Get()) p->Initialize();
    if (Game::CarCheckPointController* c = checkPointController.Get()) c->Initialize();
    if (Game::CarHealthController* h = carHealthController.Get()) h->Initialize();
    if (::CarParkController* park = parkController.Get()) park->Initialize();
    if (Game::CarAudio* a = carAudio.Get()) a->Initialize();
    if (Game::CarEffects* e = carEffects.Get()) e->Initialize();
}

// Switching the object off also ends the arrow updates that CarEffects tied to its disabling; only
// another Initialize starts those again.
void CarController::SetCarActivation(bool active) { GetGameObject()->SetActive(active); }

void CarController::Victory() {
    // Listeners run first, so the SetControl(false) below has the last word over anything they do
    // to the control state.
    OnVictory.Invoke();
    if (ArcadeCarPhysics* p = carPhysics.Get()) p->SetControl(false);
}

void CarController::Eliminate() {
    OnEliminate.Invoke();
    if (ArcadeCarPhysics* p = carPhysics.Get()) p->SetControl(false);
}

}  // namespace Game
