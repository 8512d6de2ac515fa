/*
 * Takes a pick-up off the track at its first contact and gives the feedback. Trigger and collision
 * contacts both end in Collect, which disconnects and deactivates the object before it requests
 * the effect, the sound and the haptic pulse.
 */
#include "track/Collectible.h"

#include "audio/AudioManager.h"
#include "core/managers/MainManager.h"
#include "core/pool/PoolingManager.h"
#include "core/settings/HapticController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"

namespace Game {

void Collectible::Reflect(Platform::TypeBuilder<Collectible>& t) {
    t.Base<Interactive::InteractiveObject>();
    t.Field("collectFx", &Collectible::collectFx)
        .Field("modelPoint", &Collectible::modelPoint)
        .Field("soundEffect", &Collectible::soundEffect)
        .Field("soundId", &Collectible::soundId)
        .Field("layers", &Collectible::layers);
}

void Collectible::Start() { Setup(layers); }

void Collectible::Interact(Platform::Collider*) { Collect(); }

void Collectible::Interact(const Platform::Collision&) { Collect(); }

void Collectible::Collect() {
    // Two colliders of one car can enter in the same step: the first one takes it.
    if (!GetGameObject()->IsActiveSelf()) return;
    ColliderConnection.Disconnect();
    // This clears the flag tested above, which is how a second contact in the same step is turned
    // away.
    GetGameObject()->SetActive(false);

    // An unset modelPoint falls back to the object's own position. The effect comes from the pool,
    // so it does not depend on this object staying active.
    const Platform::Transform* at = modelPoint.Get() ? modelPoint.Get() : GetTransform();
    if (Zo::Managers::PoolingManager* pools = Zo::Managers::MainManager::Pools())
        pools->GetObjectById(collectFx, at->GetPosition(), true);
    if (soundEffect)
        if (Zo::Managers::AudioManager* audio = Zo::Managers::AudioManager::OfMainManager())
            audio->PlayAudio(soundId);
    Zo::Utility::HapticController::Request(HapticKind::MediumImpact);
}

}  // namespace Game
