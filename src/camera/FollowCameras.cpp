/*
 * Moves and turns cameras, and objects that face them, by following other transforms. The chase
 * camera picks an anchor by mode and each late update either shakes or glides towards it, while
 * the simpler follower closes a share of its gap in the physics step; both aim through one shared
 * look-at helper. The remaining two components look up a camera once at start: one then copies its
 * rotation every late update, the other only sets its depth mode. An empty target or anchor drops
 * just the part of the step that needs it.
 */
#include "camera/FollowCameras.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"

using Platform::Quaternion;
using Platform::Transform;
using Platform::Vector3;

namespace {
void LookAt(Transform* self, Vector3 target, Vector3 up) {
    const Vector3 direction = target - self->GetPosition();
    // The squared length is compared, so this skips gaps of up to about 0.00001 units. So short a
    // direction gives no usable heading, and the previous rotation stays.
    if (direction.SqrMagnitude() > 1e-10f) self->SetRotation(Quaternion::LookRotation(direction, up));
}
}  // namespace

namespace Zo::Utility {

void ChaseCam::Reflect(Platform::TypeBuilder<ChaseCam>& t) {
    t.Field("lookAt", &ChaseCam::lookAt)
        .Field("moveTo", &ChaseCam::moveTo)
        .Field("rollTo", &ChaseCam::rollTo)
        .Field("chaseTime", &ChaseCam::chaseTime)
        .Field("shakeDuration", &ChaseCam::shakeDuration)
        .Field("shakeAmount", &ChaseCam::shakeAmount)
        .Field("decreaseFactor", &ChaseCam::decreaseFactor);
    t.Method("Shake", &ChaseCam::Shake)
        .Method("DisableRotation", &ChaseCam::DisableRotation)
        .Method("EnableRotation", &ChaseCam::EnableRotation)
        .Method("Finish", &ChaseCam::Finish)
        .Method("SetCameraMode", &ChaseCam::SetCameraMode);
}

// Keeps the authored time as the base for DisableRotation and EnableRotation, which overwrite
// chaseTime; a value written to chaseTime later is lost at their next call.
void ChaseCam::Awake() { chaseTimeReserve = chaseTime; }

void ChaseCam::LateUpdate() { Step(Platform::Time::DeltaTime()); }

Transform* ChaseCam::Anchor() const {
    // An empty moveTo fails this test even for mode 0, so the camera then has no anchor and only
    // turns.
    if (cameraMode < 0 || cameraMode >= static_cast<int>(moveTo.size())) return nullptr;
    return moveTo[static_cast<size_t>(cameraMode)].Get();
}

Vector3 ChaseCam::AnchorInOwnFrame() const {
    const Transform* anchor = Anchor();
    return anchor ? GetTransform()->InverseTransformPoint(anchor->GetPosition()) : Vector3::zero();
}

void ChaseCam::Step(float dt) {
    Transform* self = GetTransform();
    // A running shake replaces the whole step: neither the glide nor the look-at runs until the
    // time is used up. With decreaseFactor 1 a shake of 0.5 lasts about half a second, with 2
    // about a quarter.
    if (shakeDuration > 0) {
        self->SetLocalPosition(shakeMoveTo + AnchorInOwnFrame() + shakeRandom.InsideUnitSphere() * shakeAmount);
        shakeDuration -= dt * decreaseFactor;
        return;
    }
    if (const Transform* anchor = Anchor())
        self->SetPosition(Vector3::SmoothDamp(self->GetPosition(), anchor->GetPosition(), mVelocity, chaseTime, dt));
    if (const Transform* target = lookAt.Get()) {
        Vector3 up = Vector3::up();
        // The up direction is damped separately from the position, with its own velocity, so the
        // roll eases in over chaseTime instead of snapping to the reference.
        if (const Transform* roll = rollTo.Get())
            up = Vector3::SmoothDamp(self->Up(), roll->Up(), mRollVelocity, chaseTime, dt);
        LookAt(self, target->GetPosition(), up);
    }
}

void ChaseCam::Shake() {
    shakeMoveTo = GetTransform()->GetLocalPosition() - AnchorInOwnFrame();
    // Sets the time rather than adding to it, so a call during a shake restarts the half second.
    shakeDuration = 0.5f;
}

// Slows the glide and the roll; the look-at keeps running. It multiplies the kept base, so
// repeated calls don't compound: 0.5 becomes 2 and stays 2.
void ChaseCam::DisableRotation() { chaseTime = chaseTimeReserve * 4; }

void ChaseCam::EnableRotation() { chaseTime = chaseTimeReserve; }

void ChaseCam::Finish() {
    if (Transform* anchor = Anchor()) anchor->SetLocalPosition({-6, 0, 0});
}

void ChaseCam::SetCameraMode(int mode) {
    // A mode past the anchors is a hook authored for another rig: keep the current one.
    if (mode >= 0 && mode < static_cast<int>(moveTo.size())) cameraMode = mode;
}

}  // namespace Zo::Utility

void CameraController::Reflect(Platform::TypeBuilder<CameraController>& t) {
    t.Field("target", &CameraController::target)
        .Field("smoothSpeed", &CameraController::smoothSpeed)
        .Field("offset", &CameraController::offset);
}

void CameraController::FixedUpdate() {
    const Transform* followed = target.Get();
    if (!followed) return;
    Transform* self = GetTransform();
    const Vector3 desired = followed->GetPosition() + offset;
    const Vector3 position = self->GetPosition();
    // With 0.125 and a gap of 8 this moves 1 unit, then 0.875 of the remaining 7. The clamp keeps
    // a speed above 1 from overshooting the target.
    self->SetPosition(position + (desired - position) * Platform::Mathf::Clamp01(smoothSpeed));
    LookAt(self, followed->GetPosition(), Vector3::up());
}

void CameraConstraint::Reflect(Platform::TypeBuilder<CameraConstraint>& t) {
    t.Field("registerCameraToCanvas", &CameraConstraint::registerCameraToCanvas);
}

void CameraConstraint::Start() {
    Platform::Camera* main = Platform::Camera::Main();
    if (!main) {
        idle = true;
        return;
    }
    camera = main->GetTransform();
    if (registerCameraToCanvas)
        if (auto* canvas = GetGameObject()->GetComponent<Platform::Canvas>()) canvas->worldCamera = main;
}

void CameraConstraint::LateUpdate() {
    if (idle) return;
    // Copies the rotation instead of aiming at the camera's position, so the object stays parallel
    // to the view wherever it is on screen.
    if (const Transform* view = camera.Get()) GetTransform()->SetRotation(view->GetRotation());
}

void DepthTexture::Reflect(Platform::TypeBuilder<DepthTexture>& t) { (void)t; }

void DepthTexture::Start() {
    cam = GetGameObject()->GetComponent<Platform::Camera>();
    // Nothing draws a depth texture yet; the mode is kept for the shaders that will read it.
    if (Platform::Camera* c = cam.Get()) c->depthTextureMode = Platform::DepthTextureMode::Depth;
}
