#pragma once
#include "platform/math/Vector3.h"
#include "platform/physics/Rigidbody.h"

namespace Game::Interfaces {

// Anything a force area can push; found on the rigid body attached to the collider inside it.
class IForceable {
public:
    virtual ~IForceable() = default;
    virtual void AddForce(Platform::Vector3 force, Platform::ForceMode forceMode) = 0;
    virtual bool CanAddForce() = 0;
};

}  // namespace Game::Interfaces
