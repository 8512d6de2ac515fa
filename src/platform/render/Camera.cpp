/*
 * Collects the active cameras of the current engine and converts points between world, viewport
 * and screen space. The matrices are rebuilt on each call from the transform, the lens fields and
 * the screen size, so there is no cached state to refresh. Going out, a point passes through the
 * view and projection matrices; coming back, a ray is built from their inverse and followed to the
 * wanted depth. Unusable lens values are replaced during the calculation, while the fields keep
 * what was authored.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Screen.h"

namespace Platform {

void Camera::Reflect(TypeBuilder<Camera>& t) {
    t.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("depthTextureMode", &Camera::depthTextureMode)
        .Field("depth", &Camera::depth)
        .Field("background", &Camera::background);
}

std::vector<Camera*> Camera::AllCameras() {
    std::vector<Camera*> out;
    AllCameras(out);
    return out;
}

void Camera::AllCameras(std::vector<Camera*>& out) {
    out.clear();
    // Without an engine the list is simply empty, so Main returns null.
    if (!Engine::HasCurrent()) return;
    Engine::Current().Scenes().FindObjectsOfType(out);
    std::erase_if(out, [](const Camera* c) { return !c->IsActiveAndEnabled(); });
}

Camera* Camera::Main() {
    for (Camera* c : AllCameras())
        if (c->GetGameObject()->CompareTag("MainCamera")) return c;
    return nullptr;
}

float Camera::Aspect() const { return static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height()); }

// The far plane must lie beyond the near one: near 0.3 with far 0.1 gives a far plane of 1000.3.
void Camera::Planes(float& zNear, float& zFar) const {
    zNear = std::isfinite(nearClipPlane) && nearClipPlane > 0 ? nearClipPlane : 0.01f;
    zFar = std::isfinite(farClipPlane) && farClipPlane > zNear ? farClipPlane : zNear + 1000.0f;
}

Matrix4x4 Camera::WorldToCameraMatrix() const {
    const Transform* t = GetTransform();
    // Scale is not part of a view: only where the camera is and where it looks.
    Matrix4x4 pose = Matrix4x4::TRS(t->GetPosition(), t->GetRotation(), Vector3::one());
    // The flip follows the inverse because the object looks along +Z and view space along -Z: a
    // point 5 units ahead ends up at z = -5.
    return Matrix4x4::Scale({1, 1, -1}) * pose.Inverse();
}

Matrix4x4 Camera::ProjectionMatrix() const {
    float zNear, zFar;
    Planes(zNear, zFar);
    float aspect = Aspect();
    if (orthographic) {
        float h = std::isfinite(orthographicSize) && orthographicSize > 0 ? orthographicSize : 1.0f;
        return Matrix4x4::Ortho(-h * aspect, h * aspect, -h, h, zNear, zFar);
    }
    // NaN has to be caught before the clamp, which would let it through. An angle of 200 becomes
    // 179.
    float fov = std::isfinite(fieldOfView) ? std::clamp(fieldOfView, 0.01f, 179.0f) : 60.0f;
    return Matrix4x4::Perspective(fov, aspect, zNear, zFar);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector4 clip = ProjectionMatrix() * (WorldToCameraMatrix() * Vector4{world.x, world.y, world.z, 1.0f});
    float w = clip.w;
    // In perspective, w is zero for a point level with the camera. The nudge keeps its sign and
    // avoids dividing by zero.
    if (std::fabs(w) < 1e-12f) w = w < 0 ? -1e-12f : 1e-12f;
    const Transform* t = GetTransform();
    // Measured along the view direction in world units, so it is negative for points behind the
    // camera.
    float distance = Vector3::Dot(world - t->GetPosition(), t->Forward());
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, distance};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(Screen::Width()), v.y * static_cast<float>(Screen::Height()), v.z};
}

ViewRay Camera::ViewportPointToRay(Vector3 viewport) const {
    Matrix4x4 toWorld = (ProjectionMatrix() * WorldToCameraMatrix()).Inverse();
    float x = viewport.x * 2.0f - 1.0f;
    float y = viewport.y * 2.0f - 1.0f;
    // Clip-space depth runs from -1 at the near plane to 1 at the far one. Joining the two points
    // serves both projections; the viewport's z plays no part.
    Vector3 nearPoint = toWorld.MultiplyPoint({x, y, -1.0f});
    Vector3 farPoint = toWorld.MultiplyPoint({x, y, 1.0f});
    Vector3 dir = (farPoint - nearPoint).Normalized();
    if (dir == Vector3::zero()) dir = GetTransform()->Forward();
    return {nearPoint, dir};
}

ViewRay Camera::ScreenPointToRay(Vector3 screen) const {
    return ViewportPointToRay({screen.x / static_cast<float>(Screen::Width()),
                               screen.y / static_cast<float>(Screen::Height()), screen.z});
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    ViewRay ray = ViewportPointToRay(viewport);
    const Transform* t = GetTransform();
    // Walk the ray until it is `z` in front of the camera.
    float along = Vector3::Dot(ray.direction, t->Forward());
    // Depth is measured straight ahead, not along the ray. If the ray starts at 0.3 and along is
    // 0.8, z = 10 needs a distance of 9.7 / 0.8 = 12.125.
    float start = Vector3::Dot(ray.origin - t->GetPosition(), t->Forward());
    if (std::fabs(along) < 1e-6f) return ray.origin;
    return ray.GetPoint((viewport.z - start) / along);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    return ViewportToWorldPoint({screen.x / static_cast<float>(Screen::Width()),
                                 screen.y / static_cast<float>(Screen::Height()), screen.z});
}

}  // namespace Platform
