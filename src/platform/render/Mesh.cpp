#include "platform/render/Mesh.h"

#include "platform/core/Reflection.h"

namespace Platform {

void Mesh::Reflect(TypeBuilder<Mesh>& t) {
    t.Field("primitive", &Mesh::primitive)
        .Field("size", &Mesh::size)
        .Field("vertices", &Mesh::vertices)
        .Field("triangles", &Mesh::triangles);
}

namespace {
void Bounds(const Mesh& m, Vector3& lo, Vector3& hi) {
    if (m.primitive != PrimitiveType::Custom || m.vertices.empty()) {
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
    if (primitive != PrimitiveType::Custom) return true;
    if (triangles.size() % 3 != 0) return false;
    for (int i : triangles)
        if (i < 0 || static_cast<size_t>(i) >= vertices.size()) return false;
    return true;
}

}  // namespace Platform
