#pragma once
#include "platform/physics/Collider.h"

namespace Platform {

// An oriented box of `size`, centred at `center` in the object's local space.
class BoxCollider final : public Collider {
public:
    static void Reflect(TypeBuilder<BoxCollider>& t);

    Vector3 center = Vector3::zero();
    Vector3 size = Vector3::one();

    ColliderShape Shape() const override { return ColliderShape::Box; }
    Vector3 ClosestPoint(const Vector3& position) const override;
};

}  // namespace Platform
