#pragma once

namespace Game::Interfaces {

// Anything a hazard can hurt; found on the rigid body attached to the collider that touched it.
class IDamageable {
public:
    virtual ~IDamageable() = default;
    virtual void TakeDamage(float damage) = 0;
};

}  // namespace Game::Interfaces
