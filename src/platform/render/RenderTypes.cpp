/*
 * Enters the rendering side's enums, assets, structs and components in the type registry, each
 * under a written-out name that starts with "Platform.". One function does the work in a single
 * pass, enums first, then assets and structs mixed with the components that go with them. It keeps
 * no state of its own, so what it leaves behind lives in the registry.
 */
#include "platform/render/RenderTypes.h"

#include "platform/core/Reflection.h"
#include "platform/render/Animation.h"
#include "platform/render/AnimationCurve.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"

namespace Platform {

// The names are string literals, separate from the C++ identifiers: renaming a class leaves its
// registered name as it was, and changing a literal changes the name the type is known by.
void RegisterRenderTypes() {
    // Each name is paired with its value by hand, so an enumerator added to the enum has no entry
    // until a line is added here. The cast takes the value from the enum itself, so reordering the
    // enum cannot mismatch a pair.
    RegisterEnum<PrimitiveType>("Platform.PrimitiveType", {{"Box", static_cast<int>(PrimitiveType::Box)},
                                                           {"Sphere", static_cast<int>(PrimitiveType::Sphere)},
                                                           {"Cylinder", static_cast<int>(PrimitiveType::Cylinder)},
                                                           {"Capsule", static_cast<int>(PrimitiveType::Capsule)},
                                                           {"Plane", static_cast<int>(PrimitiveType::Plane)},
                                                           {"Custom", static_cast<int>(PrimitiveType::Custom)},
                                                           {"RoundedBox", static_cast<int>(PrimitiveType::RoundedBox)},
                                                           {"Wedge", static_cast<int>(PrimitiveType::Wedge)},
                                                           {"Ramp", static_cast<int>(PrimitiveType::Ramp)}});
    RegisterEnum<DepthTextureMode>("Platform.DepthTextureMode",
                                   {{"None", static_cast<int>(DepthTextureMode::None)},
                                    {"Depth", static_cast<int>(DepthTextureMode::Depth)},
                                    {"DepthNormals", static_cast<int>(DepthTextureMode::DepthNormals)}});
    RegisterEnum<AnimatedProperty>("Platform.AnimatedProperty",
                                   {{"LocalPosition", static_cast<int>(AnimatedProperty::LocalPosition)},
                                    {"LocalScale", static_cast<int>(AnimatedProperty::LocalScale)},
                                    {"LocalEulerAngles", static_cast<int>(AnimatedProperty::LocalEulerAngles)},
                                    {"Float", static_cast<int>(AnimatedProperty::Float)}});
    RegisterAsset<Material>("Platform.Material");
    // Entered just ahead of Mesh, as the animation structs below come ahead of Animation.
    RegisterStruct<MeshPart>("Platform.MeshPart");
    RegisterAsset<Mesh>("Platform.Mesh");
    RegisterComponent<MeshRenderer>("Platform.MeshRenderer");
    RegisterComponent<TrailRenderer>("Platform.TrailRenderer");
    RegisterComponent<ParticleSystem>("Platform.ParticleSystem");
    RegisterStruct<AnimationKey>("Platform.AnimationKey");
    RegisterStruct<AnimationTrack>("Platform.AnimationTrack");
    RegisterStruct<AnimationEvent>("Platform.AnimationEvent");
    RegisterStruct<AnimationClip>("Platform.AnimationClip");
    RegisterComponent<Animation>("Platform.Animation");
    RegisterComponent<Camera>("Platform.Camera");
    // A curve and its keys are plain structs here, neither assets nor components.
    RegisterStruct<CurveKey>("Platform.CurveKey");
    RegisterStruct<AnimationCurve>("Platform.AnimationCurve");
}

}  // namespace Platform
