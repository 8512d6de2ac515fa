/*
 * Finds the nearest point of an oriented box by undoing its rotation, clamping per axis and
 * rotating the result back.
 */
#include "platform/physics/BoxCollider.h"

#include <cmath>

#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"

namespace Platform {

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& t) {
    t.Base<Collider>();
    t.Field("center", &BoxCollider::center).Field("size", &BoxCollider::size);
}

Vector3 BoxCollider::ClosestPoint(const Vector3& position) const {
    const Transform* t = GetTransform();
    if (!t) return position;
    Vector3 s = Vector3::Scale(size, t->GetLossyScale());
    // Half extents must not be negative or the clamp below would invert, hence fabs for mirrored
    // scales: size 2 at scale -3 gives 3.
    Vector3 half(std::fabs(s.x) * 0.5f, std::fabs(s.y) * 0.5f, std::fabs(s.z) * 0.5f);
    Vector3 c = t->TransformPoint(center);
    Quaternion r = t->GetRotation();
    // Only rotation is undone, so local stays in world units like half.
    Vector3 local = Quaternion::Inverse(r) * (position - c);
    if (std::fabs(local.x) <= half.x && std::fabs(local.y) <= half.y && std::fabs(local.z) <= half.z)
        return position;
    Vector3 clamped(std::fmax(-half.x, std::fmin(half.x, local.x)), std::fmax(-half.y, std::fmin(half.y, local.y)),
                    std::fmax(-half.z, std::fmin(half.z, local.z)));
    return c + r * clamped;
}

}  // namespace Platform
