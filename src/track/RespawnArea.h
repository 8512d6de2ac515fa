#pragma once
#include "audio/AudioID.h"
#include "core/pool/PoolID.h"
#include "platform/core/Layers.h"
#include "track/InteractiveObject.h"

// Water (or any pit): a car that falls in comes back at its check point after its delay, with a
// splash where it went in.
class RespawnArea : public Game::Interactive::InteractiveObject {
public:
    static void Reflect(Platform::TypeBuilder<RespawnArea>& t);

    void Start() override;

    Platform::LayerMask layers;
    bool splashParticle = false;
    Zo::Managers::Pool::PoolID waterSplash = Zo::Managers::Pool::PoolID::WaterSplash;
    bool splashSound = false;
    Zo::Managers::AudioID waterSplashSfx = Zo::Managers::AudioID::Water;

protected:
    using InteractiveObject::Interact;
    void Interact(Platform::Collider* other) override;
};
