#pragma once
#include "platform/core/CallbackList.h"
#include "platform/core/Layers.h"
#include "track/InteractiveObject.h"

// A hazard: whatever damageable body touches it is destroyed outright.
class DamageDealer : public Game::Interactive::InteractiveObject {
public:
    static void Reflect(Platform::TypeBuilder<DamageDealer>& t);
    // More than any car's health: one touch is always fatal.
    static constexpr float Damage = 9999.0f;

    void Start() override;

    Platform::LayerMask layers;
    bool onceTime = false;
    Platform::CallbackList<> onInteract;

protected:
    using InteractiveObject::Interact;
    void Interact(Platform::Collider* other) override;
    void Interact(const Platform::Collision& collision) override;

private:
    void Hit(Platform::Rigidbody* body);
};
