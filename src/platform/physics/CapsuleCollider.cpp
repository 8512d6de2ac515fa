/*
 * Treats the capsule as a line segment with a radius: it finds the nearest point on the segment,
 * then moves from there towards the query by at most the radius.
 */
#include "platform/physics/CapsuleCollider.h"

#include <cmath>

#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"

namespace Platform {

void CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& t) {
    t.Base<Collider>();
    t.Field("center", &CapsuleCollider::center)
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
}

Vector3 CapsuleCollider::ClosestPoint(const Vector3& position) const {
    const Transform* t = GetTransform();
    if (!t) return position;
    int axis = Axis();
    Vector3 s = t->GetLossyScale();
    float radial = std::fmax(std::fabs(s[(axis + 1) % 3]), std::fabs(s[(axis + 2) % 3]));
    float r = std::fabs(radius) * radial;
    // The caps take one radius from each end: height 2 and radius 0.5 at scale 1 leave 0.5. A
    // capsule shorter than its diameter gets 0 and acts as a sphere.
    float halfSegment = std::fmax(0.0f, std::fabs(height) * std::fabs(s[axis]) * 0.5f - r);
    Vector3 unit;
    unit[axis] = 1.0f;
    Vector3 c = t->TransformPoint(center);
    Vector3 along = t->GetRotation() * unit;
    float k = std::fmax(-halfSegment, std::fmin(halfSegment, Vector3::Dot(position - c, along)));
    Vector3 onSegment = c + along * k;
    Vector3 d = position - onSegment;
    float len = d.Magnitude();
    // Also covers len 0, so the division below is never by zero.
    if (len <= r) return position;
    return onSegment + d * (r / len);
}

}  // namespace Platform
