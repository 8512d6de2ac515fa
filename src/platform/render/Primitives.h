#pragma once
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/render/Mesh.h"

namespace Platform {

// One corner of a flat-shaded triangle: every triangle carries its face's normal.
struct ShapeVertex {
    Vector3 position;
    Vector3 normal;
};

// Appends the triangles of `shape` with full extent `size`, centred at the origin (three vertices
// per triangle, wound counter-clockwise seen from outside). Custom gives nothing: its triangles
// are the mesh's own. A plane is a thin slab, so that it reads from below as well.
void AppendShape(PrimitiveType shape, Vector3 size, std::vector<ShapeVertex>& out);

// The triangles of a custom mesh, each with its face normal; out-of-range indices are skipped.
void AppendCustomMesh(const Mesh& mesh, std::vector<ShapeVertex>& out);

}  // namespace Platform
