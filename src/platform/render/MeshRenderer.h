#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace Platform {

template <class T>
class TypeBuilder;

// Draws a mesh (or, without one, a primitive of `size`) with its materials, the first one being
// the main one. State only for now: the renderer reads it. Disabling the component hides it.
class MeshRenderer final : public Component {
public:
    static void Reflect(TypeBuilder<MeshRenderer>& t);

    std::vector<AssetRef<Material>> materials;
    AssetRef<Mesh> mesh;
    PrimitiveType primitive = PrimitiveType::Box;  // used when there is no mesh
    Vector3 size = Vector3::one();
    Vector3 center;                                // where the shape sits in the object's space
    Color color = Color::white();                  // shown when no material gives a colour
    bool castShadows = false;                      // also cast when the mesh does not say so

    // Its own flag or its mesh's.
    bool CastsShadows() const { return castShadows || (mesh && mesh->castShadows); }

    // The first material, or none.
    Material* GetMaterial() const;
    // Replaces the first material (adds one to an empty list); the others stay.
    void SetMaterial(Material* material);
    const std::vector<AssetRef<Material>>& GetMaterials() const { return materials; }
    void SetMaterials(std::vector<AssetRef<Material>> list) { materials = std::move(list); }

    // What a debug view draws: the mesh's primitive and size, and the main colour.
    PrimitiveType DisplayPrimitive() const;
    Vector3 DisplaySize() const;
    Color DisplayColor() const;
};

}  // namespace Platform
