/*
 * Sends a car that enters the area back to its check point and adds an optional splash and sound.
 * Start prepares the collider and the layer filter, and Interact then handles each collider passed
 * to it. Bodies without an IChecker get neither respawn nor effects.
 */
#include "track/RespawnArea.h"

#include "car/CarAudio.h"
#include "core/managers/MainManager.h"
#include "core/pool/PoolingManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "track/IChecker.h"

void RespawnArea::Reflect(Platform::TypeBuilder<RespawnArea>& t) {
    t.Base<Game::Interactive::InteractiveObject>();
    t.Field("layers", &RespawnArea::layers)
        .Field("splashParticle", &RespawnArea::splashParticle)
        .Field("waterSplash", &RespawnArea::waterSplash)
        .Field("splashSound", &RespawnArea::splashSound)
        .Field("waterSplashSfx", &RespawnArea::waterSplashSfx);
}

void RespawnArea::Start() {
    MyCollider = GetGameObject()->GetComponent<Platform::Collider>();
    Setup(layers);
}

void RespawnArea::Interact(Platform::Collider* other) {
    Platform::Rigidbody* body = other->attachedRigidbody();
    if (!body) return;
    // The checker is sought on the rigidbody's object, since the collider that touched may belong
    // to a child of the car.
    auto* checker = body->GetGameObject()->GetComponent<Game::Interfaces::IChecker>();
    if (!checker) return;
    checker->RespawnFromCheckPoint();

    if (splashParticle) {
        Platform::Collider* area = MyCollider.Get();
        // The splash appears at the point of this area's collider nearest to the other collider's
        // position, so without a collider there is none.
        if (Zo::Managers::PoolingManager* pools = Zo::Managers::MainManager::Pools(); pools && area)
            pools->GetObjectById(waterSplash, area->ClosestPoint(other->GetTransform()->GetPosition()), true);
    }
    if (splashSound)
        if (auto* audio = body->GetGameObject()->GetComponent<Game::CarAudio>()) audio->PlaySoundWithID(waterSplashSfx);
}
