#pragma once
#include "platform/physics/Collider.h"

namespace Platform {

// A capsule along a local axis (`direction` 0 = X, 1 = Y, 2 = Z); `height` includes both caps.
class CapsuleCollider final : public Collider {
public:
    static void Reflect(TypeBuilder<CapsuleCollider>& t);

    Vector3 center = Vector3::zero();
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    ColliderShape Shape() const override { return ColliderShape::Capsule; }
    Vector3 ClosestPoint(const Vector3& position) const override;
    // Axis index actually used (an out-of-range direction reads as Y).
    int Axis() const { return direction >= 0 && direction <= 2 ? direction : 1; }
};

}  // namespace Platform
