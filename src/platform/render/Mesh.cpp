/*
 * Describes meshes to reflection, measures their local bounding box and checks their indices.
 * BoundsCenter and BoundsExtents each run Bounds afresh, so nothing is cached and edits to the
 * public fields show at once. Bounds and IsValid both look at parts first, then at the primitive,
 * and at vertices only for a Custom mesh.
 */
#include "platform/render/Mesh.h"

#include "platform/core/Reflection.h"

namespace Platform {

void MeshPart::Reflect(TypeBuilder<MeshPart>& t) {
    t.Field("shape", &MeshPart::shape)
        .Field("center", &MeshPart::center)
        .Field("size", &MeshPart::size)
        .Field("rotation", &MeshPart::rotation)
        .Field("color", &MeshPart::color)
        .Field("paint", &MeshPart::paint);
}

void Mesh::Reflect(TypeBuilder<Mesh>& t) {
    t.Field("primitive", &Mesh::primitive)
        .Field("size", &Mesh::size)
        .Field("parts", &Mesh::parts)
        .Field("vertices", &Mesh::vertices)
        .Field("triangles", &Mesh::triangles)
        .Field("castShadows", &Mesh::castShadows);
}

namespace {
void Bounds(const Mesh& m, Vector3& lo, Vector3& hi) {
    if (!m.parts.empty()) {
        // The corners of every part's box, turned as the part is.
        bool first = true;
        for (const MeshPart& p : m.parts) {
            for (int corner = 0; corner < 8; ++corner) {
                // Bits 0, 1 and 2 of `corner` pick the sign on x, y and z: corner 5 of a part
                // sized (2, 4, 6) is (1, -2, 3) before turning.
                const Vector3 local{(corner & 1 ? 0.5f : -0.5f) * p.size.x, (corner & 2 ? 0.5f : -0.5f) * p.size.y,
                                    (corner & 4 ? 0.5f : -0.5f) * p.size.z};
                const Vector3 v = p.center + p.rotation * local;
                lo = first ? v : Vector3::Min(lo, v);
                hi = first ? v : Vector3::Max(hi, v);
                first = false;
            }
        }
        return;
    }
    if (m.primitive != PrimitiveType::Custom || m.vertices.empty()) {
        // A Custom mesh without vertices gets an empty box at the origin, which keeps front()
        // below off an empty list.
        hi = m.primitive == PrimitiveType::Custom ? Vector3::zero() : m.size * 0.5f;
        lo = -hi;
        return;
    }
    lo = hi = m.vertices.front();
    for (const Vector3& v : m.vertices) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
}
}  // namespace

Vector3 Mesh::BoundsCenter() const {
    Vector3 lo, hi;
    Bounds(*this, lo, hi);
    return (lo + hi) * 0.5f;
}

Vector3 Mesh::BoundsExtents() const {
    Vector3 lo, hi;
    Bounds(*this, lo, hi);
    return (hi - lo) * 0.5f;
}

bool Mesh::IsValid() const {
    if (!parts.empty()) {
        // A part has no vertex list of its own, so it cannot be Custom.
        for (const MeshPart& p : parts)
            if (p.shape == PrimitiveType::Custom) return false;
        return true;
    }
    if (primitive != PrimitiveType::Custom) return true;
    if (triangles.size() % 3 != 0) return false;
    for (int i : triangles)
        if (i < 0 || static_cast<size_t>(i) >= vertices.size()) return false;
    return true;
}

}  // namespace Platform
