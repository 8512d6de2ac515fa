/*
 * Describes a sphere collider to reflection and finds the point of the scaled, solid sphere
 * nearest to a world position.
 */
#include "platform/physics/SphereCollider.h"

#include <cmath>

#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"

namespace Platform {

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& t) {
    t.Base<Collider>();
    t.Field("center", &SphereCollider::center).Field("radius", &SphereCollider::radius);
}

Vector3 SphereCollider::ClosestPoint(const Vector3& position) const {
    const Transform* t = GetTransform();
    if (!t) return position;
    Vector3 s = t->GetLossyScale();
    float r = std::fabs(radius) * std::fmax(std::fabs(s.x), std::fmax(std::fabs(s.y), std::fabs(s.z)));
    Vector3 c = t->TransformPoint(center);
    Vector3 d = position - c;
    float len = d.Magnitude();
    // Points inside are returned unchanged, which also keeps a zero length out of the division.
    // With r 1.5 and len 6, the offset shrinks to a quarter.
    if (len <= r) return position;
    return c + d * (r / len);
}

}  // namespace Platform
