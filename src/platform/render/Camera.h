#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/DataAsset.h"
#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector3.h"

namespace Platform {

template <class T>
class TypeBuilder;
class Material;

// Extra buffers a camera renders for shaders.
enum class DepthTextureMode { None, Depth, DepthNormals };

// A half-line from a camera into the world.
struct ViewRay {
    Vector3 origin;
    Vector3 direction;  // unit length
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// A view into the world, looking along its object's forward (+Z) with +Y up. Screen points are in
// pixels of the Screen, origin bottom left, with z the distance in front of the camera in world
// units. The whole screen is its viewport.
class Camera final : public Component {
public:
    static void Reflect(TypeBuilder<Camera>& t);

    float fieldOfView = 60;      // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool orthographic = false;
    float orthographicSize = 5;  // half the view's height in world units
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    DepthTextureMode depthTextureMode = DepthTextureMode::None;
    float depth = 0;             // drawing order: lower first
    // A two-colour sky behind the view: the material's "_TopColor" at the top of the screen
    // blending into its "_BottomColor" at the bottom. Without one, backgroundColor fills it.
    AssetRef<Material> background;

    // The first enabled camera on an active object tagged "MainCamera", in scene order; or none.
    static Camera* Main();
    // Every enabled camera on an active object, in scene order.
    static std::vector<Camera*> AllCameras();
    // The same into a list kept by the caller (cleared first).
    static void AllCameras(std::vector<Camera*>& out);

    float Aspect() const;
    // World to view space; view space looks down -Z, as OpenGL expects.
    Matrix4x4 WorldToCameraMatrix() const;
    Matrix4x4 ProjectionMatrix() const;

    Vector3 WorldToScreenPoint(Vector3 world) const;
    // Viewport: (0, 0) bottom left to (1, 1) top right, z as for screen points.
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    // From the near plane through the screen point.
    ViewRay ScreenPointToRay(Vector3 screen) const;
    ViewRay ViewportPointToRay(Vector3 viewport) const;

private:
    // Clip planes that keep the projection finite whatever was authored.
    void Planes(float& zNear, float& zFar) const;
};

}  // namespace Platform
