#pragma once
#include "audio/AudioID.h"
#include "core/pool/PoolID.h"
#include "platform/core/Layers.h"
#include "platform/core/Ref.h"
#include "track/InteractiveObject.h"

namespace Platform {
class Transform;
}

namespace Game {

// A pick-up on the track (a coin, a star): the first car to drive through it takes it, with an
// effect, a sound and a pulse.
class Collectible : public Interactive::InteractiveObject {
public:
    static void Reflect(Platform::TypeBuilder<Collectible>& t);

    // Watches contacts of the authored car layers, like every other track trigger.
    void Start() override;

    Zo::Managers::Pool::PoolID collectFx = Zo::Managers::Pool::PoolID::WaterSplash;
    Platform::Ref<Platform::Transform> modelPoint;
    bool soundEffect = false;
    Zo::Managers::AudioID soundId = Zo::Managers::AudioID::Slot;
    // Which colliders collect it: the car bodies (a ghost car too, right after a respawn).
    Platform::LayerMask layers;

protected:
    using InteractiveObject::Interact;
    void Interact(Platform::Collider* other) override;
    // A solid pick-up collects on a hit just the same.
    void Interact(const Platform::Collision& collision) override;

private:
    void Collect();
};

}  // namespace Game
