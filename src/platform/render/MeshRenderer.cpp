/*
 * Works out what a renderer shows, preferring its mesh and first material to its own fields.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/Reflection.h"

namespace Platform {

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t) {
    t.Field("materials", &MeshRenderer::materials)
        .Field("mesh", &MeshRenderer::mesh)
        .Field("primitive", &MeshRenderer::primitive)
        .Field("size", &MeshRenderer::size)
        .Field("center", &MeshRenderer::center)
        .Field("color", &MeshRenderer::color)
        .Field("castShadows", &MeshRenderer::castShadows);
}

Material* MeshRenderer::GetMaterial() const { return materials.empty() ? nullptr : materials.front().Get(); }

void MeshRenderer::SetMaterial(Material* material) {
    if (materials.empty()) materials.emplace_back(material);
    else materials.front() = material;
}

PrimitiveType MeshRenderer::DisplayPrimitive() const { return mesh ? mesh->primitive : primitive; }

// BoundsExtents is a half size, so it is doubled to match `size`: extents of (1, 2, 3) give (2, 4,
// 6).
Vector3 MeshRenderer::DisplaySize() const { return mesh ? mesh->BoundsExtents() * 2.0f : size; }

Color MeshRenderer::DisplayColor() const {
    const Material* m = GetMaterial();
    // Asks first, because GetMainColor returns clear for a missing property and would hide the
    // fallback.
    return m && m->HasProperty("_Color") ? m->GetMainColor() : color;
}

}  // namespace Platform
