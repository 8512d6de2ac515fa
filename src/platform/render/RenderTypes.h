#pragma once

namespace Platform {

// Registers the rendering components, assets and enums with the type registry ("MeshRenderer",
// "Material", "Mesh", "TrailRenderer", "ParticleSystem", "Animation", "Camera"). Safe to call
// more than once.
void RegisterRenderTypes();

}  // namespace Platform
