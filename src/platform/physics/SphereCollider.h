#pragma once
#include "platform/physics/Collider.h"

namespace Platform {

// A sphere; its radius scales with the largest axis of the object's scale.
class SphereCollider final : public Collider {
public:
    static void Reflect(TypeBuilder<SphereCollider>& t);

    Vector3 center = Vector3::zero();
    float radius = 0.5f;

    ColliderShape Shape() const override { return ColliderShape::Sphere; }
    Vector3 ClosestPoint(const Vector3& position) const override;
};

}  // namespace Platform
