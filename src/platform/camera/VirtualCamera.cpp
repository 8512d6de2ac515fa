/*
 * Turns the enabled virtual cameras into one pose for the main camera each frame. Enabling a
 * camera appends it to a per-engine list whose order settles ties in priority. CameraBrain::Step,
 * run from LateUpdate, first poses the enabled cameras after their targets, then picks the live
 * one, and last writes its shot to its own transform and Camera, blended if the live camera has
 * changed. Noise is added while the shot is read, so it stays out of the virtual camera's
 * transform.
 */
#include "platform/camera/VirtualCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/math/Elementary.h"
#include "platform/math/Mathf.h"
#include "platform/render/Camera.h"

namespace Platform {

namespace {
// The enabled virtual cameras of one engine, oldest enabling first.
struct EnabledCameras {
    std::vector<Ref<VirtualCamera>> list;

    // Also drops references whose camera is gone, so the list cleans itself whenever a camera is
    // enabled or disabled.
    void Remove(const VirtualCamera* camera) {
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [camera](const Ref<VirtualCamera>& r) { return !r || r.Get() == camera; }),
                   list.end());
    }
};

EnabledCameras& Registry() { return Engine::Current().State<EnabledCameras>(); }

constexpr float TwoPi = 6.28318530718f;
}  // namespace

void LensSettings::Reflect(TypeBuilder<LensSettings>& t) { t.Field("fieldOfView", &LensSettings::fieldOfView); }

void VirtualCamera::Reflect(TypeBuilder<VirtualCamera>& t) {
    t.Field("priority", &VirtualCamera::priority)
        .Field("follow", &VirtualCamera::follow)
        .Field("lookAt", &VirtualCamera::lookAt)
        .Field("lens", &VirtualCamera::lens);
}

void VirtualCamera::OnEnable() {
    EnabledCameras& r = Registry();
    // Removing first keeps the camera in the list once and moves it to the end, where it wins ties
    // in Live.
    r.Remove(this);
    r.list.emplace_back(this);
    // Makes the next UpdatePose skip damping, so the camera does not glide in from where it stood
    // before.
    placed = false;
}

void VirtualCamera::OnDisable() { Registry().Remove(this); }

std::vector<VirtualCamera*> VirtualCamera::Enabled() {
    std::vector<VirtualCamera*> out;
    Enabled(out);
    return out;
}

void VirtualCamera::Enabled(std::vector<VirtualCamera*>& out) {
    out.clear();
    for (const Ref<VirtualCamera>& r : Registry().list)
        if (VirtualCamera* c = r.Get(); c && c->IsActiveAndEnabled()) out.push_back(c);
}

VirtualCamera* VirtualCamera::Live() {
    VirtualCamera* best = nullptr;
    // With >= a later entry replaces an equal one: for priorities 10, 20, 20 the third camera
    // wins.
    for (const Ref<VirtualCamera>& r : Registry().list)
        if (VirtualCamera* c = r.Get(); c && c->IsActiveAndEnabled() && (!best || c->priority >= best->priority))
            best = c;
    return best;
}

void VirtualCamera::UpdatePose(float dt) {
    Transform* self = GetTransform();
    if (const Transform* target = follow.Get()) {
        const FramingFollow* body = GetGameObject()->GetComponent<FramingFollow>();
        // Reads the rotation from before the lookAt step below, so with both targets set the
        // framing uses the previous aim.
        const Vector3 desired =
            body ? body->Desired(target->GetPosition(), self->GetRotation()) : target->GetPosition();
        Vector3 position = desired;
        // With damping 0.5 and dt 0.1, keep is exp(-0.2), about 0.82, so a gap of 10 units shrinks
        // to about 8.2.
        if (placed && body && body->damping > 0 && dt > 0) {
            // Frame-rate independent: the same game time closes the same share of the gap.
            const float keep = Mathf::Exp(-dt / body->damping);
            const Vector3 current = self->GetPosition();
            position = desired + (current - desired) * keep;
        }
        self->SetPosition(position);
    }
    if (const Transform* aim = lookAt.Get()) {
        const Vector3 direction = aim->GetPosition() - self->GetPosition();
        // A target closer than about 0.00001 units gives no usable direction; the old rotation
        // then stays.
        if (direction.SqrMagnitude() > 1e-10f) self->SetRotation(Quaternion::LookRotation(direction));
    }
    placed = true;
}

Vector3 VirtualCamera::ShotPosition(float time) const {
    const Transform* self = GetTransform();
    Vector3 position = self->GetPosition();
    if (const CameraNoise* noise = GetGameObject()->GetComponent<CameraNoise>(); noise && noise->IsEnabled())
        position += self->GetRotation() * noise->Offset(time);
    return position;
}

Quaternion VirtualCamera::ShotRotation() const { return GetTransform()->GetRotation(); }

void CameraNoise::Reflect(TypeBuilder<CameraNoise>& t) {
    t.Field("amplitudeGain", &CameraNoise::amplitudeGain)
        .Field("frequencyGain", &CameraNoise::frequencyGain)
        .Field("amplitude", &CameraNoise::amplitude)
        .Field("frequency", &CameraNoise::frequency);
}

Vector3 CameraNoise::Offset(float time) const {
    if (amplitudeGain == 0) return Vector3::zero();
    // Two sines per axis at unrelated rates, so the shake does not read as a loop.
    const float f = frequency * frequencyGain * TwoPi * time;
    // The weights add up to 1, so the offset on an axis stays within its amplitude times
    // amplitudeGain.
    const auto wave = [f](float a, float b, float phase) {
        return 0.6f * Mathf::Sin(f * a + phase) + 0.4f * Mathf::Sin(f * b + phase * 1.7f);
    };
    return Vector3{amplitude.x * wave(1.0f, 2.31f, 0.0f), amplitude.y * wave(1.13f, 2.73f, 1.3f),
                   amplitude.z * wave(0.91f, 1.97f, 2.1f)} *
           amplitudeGain;
}

void FramingFollow::Reflect(TypeBuilder<FramingFollow>& t) {
    t.Field("trackedObjectOffset", &FramingFollow::trackedObjectOffset)
        .Field("cameraDistance", &FramingFollow::cameraDistance)
        .Field("damping", &FramingFollow::damping);
}

Vector3 FramingFollow::Desired(Vector3 target, Quaternion rotation) const {
    return target + trackedObjectOffset - (rotation * Vector3::forward()) * cameraDistance;
}

void CameraBrain::Reflect(TypeBuilder<CameraBrain>& t) {
    t.Field("blendTime", &CameraBrain::blendTime).Field("blendEase", &CameraBrain::blendEase);
}

void CameraBrain::LateUpdate() { Step(Time::DeltaTime(), Time::GameTime()); }

void CameraBrain::Step(float dt, float time) {
    // Cameras that are not live are posed too, so one that takes over is already in place.
    VirtualCamera::Enabled(posing);
    for (VirtualCamera* c : posing) c->UpdatePose(dt);
    VirtualCamera* now = VirtualCamera::Live();
    if (!now) return;  // nothing to show: the camera stays where it is

    Transform* self = GetTransform();
    Camera* camera = GetGameObject()->GetComponent<Camera>();
    if (now != live.Get()) {
        // The first shot is taken as it is; a change glides from wherever the camera is now,
        // also from the middle of another blend.
        blending = live.Get() != nullptr || blending;
        blending = blending && blendTime > 0;
        fromPosition = self->GetPosition();
        fromRotation = self->GetRotation();
        fromFov = camera ? camera->fieldOfView : now->lens.fieldOfView;
        blendElapsed = 0;
        live = now;
    }

    // The shot is read anew each step, so a blend homes in on a camera that is itself still
    // moving.
    Vector3 position = now->ShotPosition(time);
    Quaternion rotation = now->ShotRotation();
    float fov = now->lens.fieldOfView;
    if (blending) {
        blendElapsed += dt;
        // From blendTime on the share is exactly 1 whatever the curve gives, so a long frame lands
        // on the shot. With blendTime 0.8 and 0.4 elapsed, the curve is asked for 0.5.
        const float t = blendElapsed >= blendTime ? 1.0f : Evaluate(blendEase, blendElapsed / blendTime);
        position = Vector3::LerpUnclamped(fromPosition, position, t);
        rotation = Quaternion::Slerp(fromRotation, rotation, t);
        fov = Mathf::LerpUnclamped(fromFov, fov, t);
        if (blendElapsed >= blendTime) blending = false;
    }
    self->SetPosition(position);
    self->SetRotation(rotation);
    if (camera) camera->fieldOfView = fov;
}

}  // namespace Platform
