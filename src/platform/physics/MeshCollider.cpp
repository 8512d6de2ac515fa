/*
 * Answers nearest-point queries on a triangle mesh by testing every triangle in world space and
 * keeping the closest result, so the cost grows with the triangle count. SetMesh replaces both
 * arrays together and raises a version number.
 */
#include "platform/physics/MeshCollider.h"

#include <limits>

#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"

namespace Platform {
namespace {

// Nearest point of triangle abc to p (Ericson, Real-Time Collision Detection, 5.1.5).
Vector3 ClosestOnTriangle(Vector3 p, Vector3 a, Vector3 b, Vector3 c) {
    Vector3 ab = b - a, ac = c - a, ap = p - a;
    float d1 = Vector3::Dot(ab, ap), d2 = Vector3::Dot(ac, ap);
    // Neither edge leaving a leads towards p, so the corner itself is nearest; b and c are tested
    // the same way below.
    if (d1 <= 0 && d2 <= 0) return a;
    Vector3 bp = p - b;
    float d3 = Vector3::Dot(ab, bp), d4 = Vector3::Dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    float vc = d1 * d4 - d3 * d2;
    // vc is the unnormalised weight of c; when it is not positive, p lies beyond edge ab. With d1
    // = 1 and d3 = -3 the point is 1/4 of the way from a to b.
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    Vector3 cp = p - c;
    float d5 = Vector3::Dot(ab, cp), d6 = Vector3::Dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    float denom = va + vb + vc;
    if (denom == 0) return a;  // degenerate triangle
    // p projects inside the face: v and w weigh b and c, and a takes the remainder.
    float v = vb / denom, w = vc / denom;
    return a + ab * v + ac * w;
}

}  // namespace

void MeshCollider::Reflect(TypeBuilder<MeshCollider>& t) {
    t.Base<Collider>();
    t.Field("vertices", &MeshCollider::vertices).Field("triangles", &MeshCollider::triangles);
}

void MeshCollider::SetMesh(std::vector<Vector3> newVertices, std::vector<int> newTriangles) {
    vertices = std::move(newVertices);
    triangles = std::move(newTriangles);
    // Assigning the public arrays directly does not raise this number.
    ++version;
}

Vector3 MeshCollider::ClosestPoint(const Vector3& position) const {
    const Transform* t = GetTransform();
    if (!t) return position;
    const int n = static_cast<int>(vertices.size());
    float best = std::numeric_limits<float>::infinity();
    Vector3 result = position;
    // Leftover indices are ignored: 8 indices make two triangles.
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        int i0 = triangles[i], i1 = triangles[i + 1], i2 = triangles[i + 2];
        // A triangle with a bad index is skipped; if none is usable, the query position is
        // returned.
        if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= n || i1 >= n || i2 >= n) continue;
        // Corners are transformed before measuring, since a non-uniform scale would change which
        // point is nearest.
        Vector3 q = ClosestOnTriangle(position, t->TransformPoint(vertices[static_cast<size_t>(i0)]),
                                      t->TransformPoint(vertices[static_cast<size_t>(i1)]),
                                      t->TransformPoint(vertices[static_cast<size_t>(i2)]));
        float d = (q - position).SqrMagnitude();
        if (d < best) {
            best = d;
            result = q;
        }
    }
    return result;
}

}  // namespace Platform
