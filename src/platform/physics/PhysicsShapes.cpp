// Collision shapes built from collider fields, and what they weigh.
#include <cstring>
#include <string>

#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/SphereCollider.h"

namespace Platform {
namespace PhysicsDetail {

// Given in the collider's own frame, before any scale; LocalPose applies the scales itself. A mesh
// has no centre field, so its vertices are taken relative to the origin.
Vector3 CenterOf(const Collider& c) {
    switch (c.Shape()) {
        case ColliderShape::Box: return Finite(static_cast<const BoxCollider&>(c).center);
        case ColliderShape::Sphere: return Finite(static_cast<const SphereCollider&>(c).center);
        case ColliderShape::Capsule: return Finite(static_cast<const CapsuleCollider&>(c).center);
        case ColliderShape::Mesh: break;
    }
    return Vector3::zero();
}

// The key holds what a rebuild depends on, and PollCollider marks the shape dirty when it differs
// from the stored one. The centre is part of it though BuildShape never reads it: a moved centre
// must still detach the owner and renew the pose.
ShapeKey KeyOf(const Collider& c, const Vector3& scale) {
    ShapeKey k;
    k.scale = Finite(scale);
    k.center = CenterOf(c);
    switch (c.Shape()) {
        case ColliderShape::Box: k.size = Finite(static_cast<const BoxCollider&>(c).size); break;
        case ColliderShape::Sphere: k.radius = Finite(static_cast<const SphereCollider&>(c).radius, 0.5f); break;
        case ColliderShape::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            k.radius = Finite(cap.radius, 0.5f);
            k.height = Finite(cap.height, 2.0f);
            k.direction = cap.Axis();
            break;
        }
        case ColliderShape::Mesh: {
            const auto& m = static_cast<const MeshCollider&>(c);
            // Vertices are not compared one by one: a mesh edit is noticed only through the
            // version or one of the two counts.
            k.meshVersion = m.MeshVersion();
            k.meshVertices = m.vertices.size();
            k.meshIndices = m.triangles.size();
            break;
        }
    }
    return k;
}

// A raw copy of the fields, cheap enough to take at every poll, so that KeyOf runs only when
// something differs. The scale is not in it, which is why PollCollider also makes the key again
// when the transform moved.
ShapeBits BitsOf(const Collider& c) {
    ShapeBits b;
    auto put = [&](size_t at, const auto& value) {
        // Offsets count 4-byte words, not bytes: a centre fills words 0 to 2, so the next field
        // starts at 3.
        static_assert(sizeof(value) % 4 == 0);
        std::memcpy(&b.words[at], &value, sizeof(value));
    };
    switch (c.Shape()) {
        case ColliderShape::Box: {
            const auto& box = static_cast<const BoxCollider&>(c);
            put(0, box.center);
            put(3, box.size);
            break;
        }
        case ColliderShape::Sphere: {
            const auto& ball = static_cast<const SphereCollider&>(c);
            put(0, ball.center);
            put(3, ball.radius);
            break;
        }
        case ColliderShape::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            put(0, cap.center);
            put(3, cap.radius);
            put(4, cap.height);
            put(5, cap.direction);
            break;
        }
        case ColliderShape::Mesh: {
            const auto& m = static_cast<const MeshCollider&>(c);
            put(0, m.MeshVersion());
            b.mesh[0] = m.vertices.size();
            b.mesh[1] = m.triangles.size();
            break;
        }
    }
    return b;
}

// BuildBody uses these only as ratios to share out a body's mass: volumes 1 and 3 in a body of
// mass 8 get 2 and 6.
float VolumeOf(const btCollisionShape& s) {
    constexpr float Pi = 3.14159265358979f;
    switch (s.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            btVector3 h = static_cast<const btBoxShape&>(s).getHalfExtentsWithMargin();
            return 8.0f * h.x() * h.y() * h.z();
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            float r = static_cast<const btSphereShape&>(s).getRadius();
            return 4.0f / 3.0f * Pi * r * r * r;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& c = static_cast<const btCapsuleShape&>(s);
            float r = c.getRadius();
            // The half height leaves out the caps, which together make the one full sphere added
            // here.
            return Pi * r * r * 2.0f * c.getHalfHeight() + 4.0f / 3.0f * Pi * r * r * r;
        }
        default: return 1.0f;
    }
}

}  // namespace PhysicsDetail

using namespace PhysicsDetail;

void PhysicsWorld::Impl::BuildShape(ColliderRec& r) {
    r.shapeDirty = false;
    // The shape goes first, since a mesh shape points into the mesh, which points into the two
    // arrays cleared last.
    r.shape.reset();
    r.mesh.reset();
    r.meshVertices.clear();
    r.meshIndices.clear();
    const ShapeKey& k = r.key;
    // Boxes, balls and capsules look the same mirrored, so the sign of the scale is dropped;
    // BuildMesh keeps it.
    Vector3 s = Abs(k.scale);
    switch (r.type) {
        case ColliderShape::Box: {
            Vector3 half = Abs(Vector3::Scale(k.size, s)) * 0.5f;
            // A flat box still gets some thickness: size (2, 1, 0) at scale 1 gives half extents
            // (1, 0.5, MinExtent).
            half = Vector3(std::max(half.x, MinExtent), std::max(half.y, MinExtent), std::max(half.z, MinExtent));
            // Bullet counts the margin inside these half extents, so setting it leaves the outer
            // size alone. With a smallest half extent of 0.02 the margin is 0.01 rather than 0.04.
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            // Small boxes need a margin smaller than themselves.
            box->setMargin(std::min(0.04f, 0.5f * std::min(half.x, std::min(half.y, half.z))));
            r.shape = std::move(box);
            break;
        }
        case ColliderShape::Sphere: {
            // A ball cannot stretch, so the largest axis wins: radius 0.5 at scale (1, 3, 2)
            // becomes 1.5.
            float radius = std::max(std::fabs(k.radius) * std::max(s.x, std::max(s.y, s.z)), MinExtent);
            r.shape = std::make_unique<btSphereShape>(radius);
            break;
        }
        case ColliderShape::Capsule: {
            int axis = k.direction;
            // The radius follows the larger scale of the two axes across the capsule, the height
            // the scale along it.
            float radial = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            float radius = std::max(std::fabs(k.radius) * radial, MinExtent);
            // The collider's height includes both caps, Bullet's does not: height 2 with radius
            // 0.5 leaves a cylinder of 1. A height below the diameter gives 0, which is a ball.
            float cylinder = std::max(0.0f, std::fabs(k.height) * s[axis] - 2.0f * radius);
            if (axis == 0) r.shape = std::make_unique<btCapsuleShapeX>(radius, cylinder);
            else if (axis == 2) r.shape = std::make_unique<btCapsuleShapeZ>(radius, cylinder);
            else r.shape = std::make_unique<btCapsuleShape>(radius, cylinder);
            break;
        }
        case ColliderShape::Mesh: BuildMesh(r); break;
    }
    // Still null when a mesh had no usable triangle; RoleOf then answers None and the collider
    // gets no Bullet object.
    if (r.shape) r.shape->setUserPointer(&r);
}

void PhysicsWorld::Impl::BuildMesh(ColliderRec& r) {
    const auto& m = static_cast<const MeshCollider&>(*r.collider);
    Vector3 scale = r.key.scale;
    const int n = static_cast<int>(m.vertices.size());
    r.meshVertices.reserve(m.vertices.size() * 3);
    for (const Vector3& v : m.vertices) {
        // The scale is baked into the copied vertices, so a change of scale means a new build.
        Vector3 p = Finite(Vector3::Scale(v, scale));
        r.meshVertices.push_back(p.x);
        r.meshVertices.push_back(p.y);
        r.meshVertices.push_back(p.z);
    }
    // Starts with the 1 or 2 indices left over after the last full triangle; each refused triangle
    // then adds one.
    size_t bad = m.triangles.size() % 3;
    // Written as i + 2 because size() - 2 would wrap round on an empty list.
    for (size_t i = 0; i + 2 < m.triangles.size(); i += 3) {
        int a = m.triangles[i], b = m.triangles[i + 1], c = m.triangles[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) {
            ++bad;
            continue;
        }
        r.meshIndices.insert(r.meshIndices.end(), {a, b, c});
    }
    if (bad)
        Log("MeshCollider on '" + m.GetName() + "': skipped " + std::to_string(bad) +
            " triangle entries with bad vertex indices");
    if (r.meshIndices.empty()) return;
    // Bullet keeps these pointers and copies nothing, so both arrays must stay unchanged in the
    // record for as long as the shape lives.
    r.mesh = std::make_unique<btTriangleIndexVertexArray>(static_cast<int>(r.meshIndices.size() / 3), r.meshIndices.data(),
                                                          static_cast<int>(3 * sizeof(int)), n, r.meshVertices.data(),
                                                          static_cast<int>(3 * sizeof(btScalar)));
    r.shape = std::make_unique<btBvhTriangleMeshShape>(r.mesh.get(), true, true);
}

}  // namespace Platform
