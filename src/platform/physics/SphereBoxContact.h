#pragma once
// A ball against a box, tested directly: the cars' balls roll on road boxes all race long,
// and the general convex test they would otherwise take costs several times this one.

#include "platform/math/Vector3.h"

namespace Platform::PhysicsDetail {

struct SphereBoxPoint {
    float distance = 0;  // between the surfaces; below zero they overlap
    Vector3 normal;      // on the box's surface, pointing at the ball's centre
    Vector3 onBox;       // the nearest point of the box's surface
};

// In the box's frame: a box of `halfExtents` whose edges and corners are rounded by `margin` (the
// shape the rest of the collision code sees, so that contacts stay where they were), and a ball
// of `radius` at `center`. With the centre inside the box's core, the way out is the nearest face.
SphereBoxPoint SphereBoxClosest(const Vector3& center, float radius, const Vector3& halfExtents, float margin);

}  // namespace Platform::PhysicsDetail
