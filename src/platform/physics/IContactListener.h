#pragma once
#include "platform/physics/Collision.h"

namespace Platform {

// Contact hooks. A component that also inherits this interface hears the contacts of the colliders
// on its object, and of every collider attached to the rigid body on its object. Like the lifecycle
// hooks they run after the physics step, on the main thread, also for disabled components of an
// active object (so a contact can enable one).
class IContactListener {
public:
    virtual ~IContactListener() = default;
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}
};

}  // namespace Platform
