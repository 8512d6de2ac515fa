/*
 * Swaps a destroyed car for a pooled wreck and explosion, then starts the respawn. Explode hides
 * the body and blocks pushes before it places the wreck, and the sound, the respawn and the
 * player's haptic follow. Each collaborator is optional except the controller, without which
 * nothing happens.
 */
#include "car/CarHealthController.h"

#include "audio/AudioID.h"
#include "car/ArcadeCarPhysics.h"
#include "car/CarAudio.h"
#include "car/CarController.h"
#include "car/Forceable.h"
#include "core/managers/MainManager.h"
#include "core/pool/PoolingManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "track/CarCheckPointController.h"
#include "track/ParkedCar.h"

using namespace Platform;

namespace Game {

void CarHealthController::Reflect(TypeBuilder<CarHealthController>& t) {
    t.Field("explodedCarId", &CarHealthController::explodedCarId)
        .Field("explosionId", &CarHealthController::explosionId)
        .Field("onExplodePlayer", &CarHealthController::onExplodePlayer)
        .Field("isPlayer", &CarHealthController::isPlayer);
    t.Method("Explode", &CarHealthController::Explode);
}

void CarHealthController::Initialize() { controller = GetGameObject()->GetComponent<CarController>(); }

void CarHealthController::Explode() {
    CarController* c = controller.Get();
    // Covers an explosion that comes before Initialize has stored the controller.
    if (!c) c = GetGameObject()->GetComponent<CarController>();
    if (!c) return;
    ArcadeCarPhysics* physics = c->CarPhysics();
    // Both transforms are kept for the wreck's Setup below; hiding the frame's object does not
    // destroy its transform.
    Transform* frame = physics ? physics->car.Get() : nullptr;
    Transform* pivot = physics ? physics->handlingPivot.Get() : nullptr;

    // The root stays on: its ticks and timers carry the respawn.
    if (physics) physics->SetBodyActive(false);
    if (frame) frame->GetGameObject()->SetActive(false);
    // Nothing in this method turns pushes back on.
    if (Game::Forceable* f = c->Forceable()) f->canAddForce = false;

    if (Zo::Managers::PoolingManager* pools = Zo::Managers::MainManager::Pools()) {
        if (GameObject* wreck = pools->GetObjectById(explodedCarId, false)) {
            // The wreck keeps its own paint.
            if (ParkedCar* parked = wreck->GetComponent<ParkedCar>()) parked->Setup(GetTransform(), frame, pivot, nullptr);
            // Shown only after Setup has been given this car's transforms, so the wreck does not
            // appear in its previous state.
            wreck->SetActive(true);
        }
        pools->GetObjectById(explosionId, GetTransform()->GetPosition(), true);
    }
    if (Game::CarAudio* audio = c->CarAudio()) audio->PlaySoundWithID(Zo::Managers::AudioID::Explosion);
    if (Game::CarCheckPointController* checkPoints = c->CheckPointController()) checkPoints->RespawnFromCheckPoint();
    if (isPlayer) Zo::Utility::HapticController::Request(onExplodePlayer);
}

}  // namespace Game
