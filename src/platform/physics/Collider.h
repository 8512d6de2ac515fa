#pragma once
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/math/Vector3.h"

namespace Platform {

template <class T>
class TypeBuilder;
class PhysicsWorld;
class Rigidbody;
namespace PhysicsDetail {
struct ColliderRec;
}

enum class ColliderShape : uint8_t { Box, Sphere, Capsule, Mesh };

// Base of the collision shapes. A collider belongs to the rigid body on its object or on its
// nearest ancestor; without one it is static and follows its transform (picked up at every fixed
// step). Shapes scale with the object's lossy scale.
//
// Switching a collider off (or its object) forgets what it touches without reporting exits, as
// game engines do; switched on again it reports fresh trigger and collision entries, at the next
// fixed step, for whatever it still overlaps.
class Collider : public Component {
public:
    ~Collider() override;
    static void Reflect(TypeBuilder<Collider>& t);

    bool isTrigger = false;
    // Surface friction: a contact's is the product of its two colliders' (0.6 each by default),
    // each part of a body keeping its own. Negative or non-finite counts as the default.
    float friction = 0.6f;

    virtual ColliderShape Shape() const = 0;
    // The rigid body this collider moves with: on its object or the nearest ancestor; none if static.
    Rigidbody* attachedRigidbody() const;
    // The point of the collider nearest to `position` (world space): `position` itself when inside.
    virtual Vector3 ClosestPoint(const Vector3& position) const = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world = nullptr;
    PhysicsDetail::ColliderRec* rec = nullptr;
    bool hasIgnores = false;  // named in an ignored pair at some time
};

}  // namespace Platform
