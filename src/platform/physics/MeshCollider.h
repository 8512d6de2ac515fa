#pragma once
#include <cstdint>
#include <vector>

#include "platform/physics/Collider.h"

namespace Platform {

// A triangle mesh in the object's local space: `triangles` holds three vertex indices per
// triangle. Meant for static geometry (and kinematic bodies); on a dynamic body it is left out of
// the simulation with a log line. Change the mesh of a live collider through SetMesh.
class MeshCollider final : public Collider {
public:
    static void Reflect(TypeBuilder<MeshCollider>& t);

    std::vector<Vector3> vertices;
    std::vector<int> triangles;

    void SetMesh(std::vector<Vector3> newVertices, std::vector<int> newTriangles);
    uint32_t MeshVersion() const { return version; }

    ColliderShape Shape() const override { return ColliderShape::Mesh; }
    // Nearest point on the surface (a mesh has no inside).
    Vector3 ClosestPoint(const Vector3& position) const override;

private:
    uint32_t version = 0;
};

}  // namespace Platform
