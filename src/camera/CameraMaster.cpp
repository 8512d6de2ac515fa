/*
 * Switches between a level's virtual cameras and adjusts the current one: field of view, noise,
 * targets, distance and framing. Initialize hooks cameras to their events and then selects the
 * default; after that SetCamera replaces currentCamera and noise together, and the setters work
 * through those two, doing nothing while they are null. Field of view and noise have one tween
 * each, killed at the start of each SetFov or SetNoiseAmplitude call so that the latest call wins.
 * Framing blends run in a sequence kept by the framing record itself.
 */
#include "camera/CameraMaster.h"

#include <algorithm>
#include <cstdint>

#include "core/events/EventManager.h"
#include "core/events/Listener.h"
#include "core/managers/MainManager.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Animation.h"
#include "platform/tween/TweenManager.h"

using Zo::Managers::Events::EventArgs;
using Zo::Managers::Events::Listener;

namespace Game {

// Spaces are dropped before the match, so "Game Start Camera" gives GameStartCamera. Case still
// counts, and any other name gives nullopt.
std::optional<CameraStates> ParseCameraState(std::string_view name) {
    std::string packed;
    for (char c : name)
        if (c != ' ') packed.push_back(c);
    if (packed == "Default") return CameraStates::Default;
    if (packed == "GameStartCamera") return CameraStates::GameStartCamera;
    return std::nullopt;
}

void CameraState::Reflect(Platform::TypeBuilder<CameraState>& t) {
    t.Field("name", &CameraState::name)
        .Field("camera", &CameraState::camera)
        .Field("registerToEvent", &CameraState::registerToEvent)
        .Field("targetEvent", &CameraState::targetEvent);
}

// False only when a record wants an event but its name parses to no state; the master's loop then
// stops, so later records get no listener. A record without an event, or a missing event bus,
// counts as success.
bool CameraState::Initialize(CameraMaster& master) const {
    if (!registerToEvent) return true;
    const std::optional<CameraStates> state = ParseCameraState(name);
    if (!state) {
        Platform::Log("CameraMaster: the camera \"" + name + "\" names no camera state; the level's cameras stop here");
        return false;
    }
    Zo::Managers::EventManager* bus = Zo::Managers::MainManager::Events();
    if (!bus) return true;
    // The listener runs after this call has returned, so it captures copies of the state and the
    // master's pointer rather than these locals.
    const CameraStates to = *state;
    CameraMaster* owner = &master;
    // One listener per state: a second record for the same state replaces nothing, it adds one.
    bus->Register(targetEvent,
                  Listener::Lambda(owner, static_cast<std::uintptr_t>(to) + 1,
                                   [owner, to](const EventArgs*) { owner->SetCamera(to, true); }),
                  Platform::EndOn::Round);
    return true;
}

void FramingBodyData::Reflect(Platform::TypeBuilder<FramingBodyData>& t) {
    t.Field("name", &FramingBodyData::name)
        .Field("offset", &FramingBodyData::offset)
        .Field("rotation", &FramingBodyData::rotation)
        .Field("distance", &FramingBodyData::distance)
        .Field("duration", &FramingBodyData::duration)
        .Field("ease", &FramingBodyData::ease);
}

// Builds one sequence: the rotation comes first, and the offset and distance are joined to it when
// the camera has a FramingFollow, all with the same duration and ease. Without a camera or a tween
// manager it returns with `sequence` as it was.
void FramingBodyData::BlendTo(Platform::VirtualCamera* camera) {
    Platform::TweenManager* tweens = Platform::TweenManager::Current();
    if (!camera || !tweens) return;
    // The tween lambdas hold these references and test them at each call, so once one is empty
    // they read a fallback value and write nothing.
    const Platform::Ref<Platform::Transform> view = camera->GetTransform();
    const Platform::Ref<Platform::FramingFollow> body = camera->GetGameObject()->GetComponent<Platform::FramingFollow>();
    sequence = tweens->Sequence();
    sequence.Append(tweens
                        ->To([view] { return view ? view->GetRotation() : Platform::Quaternion::Identity(); },
                             [view](Platform::Quaternion q) {
                                 if (view) view->SetRotation(q);
                             },
                             Platform::Quaternion::Euler(rotation), duration)
                        .SetEase(ease));
    if (body) {
        sequence.Join(tweens
                          ->To([body] { return body ? body->trackedObjectOffset : Platform::Vector3::zero(); },
                               [body](Platform::Vector3 v) {
                                   if (body) body->trackedObjectOffset = v;
                               },
                               offset, duration)
                          .SetEase(ease));
        sequence.Join(tweens
                          ->To([body] { return body ? body->cameraDistance : 0.0f; },
                               [body](float d) {
                                   if (body) body->cameraDistance = d;
                               },
                               distance, duration)
                          .SetEase(ease));
    }
}

// Does nothing unless a blend is active, so it may be called on a record whose blend has already
// ended.
void FramingBodyData::StopBlending() {
    if (sequence.IsActive()) sequence.Kill(false);
}

// SetFov and SetNoiseAmplitude are overloaded; the casts pick the one-argument forms, without
// which the member pointers would be ambiguous.
void CameraMaster::Reflect(Platform::TypeBuilder<CameraMaster>& t) {
    t.Field("cameras", &CameraMaster::cameras).Field("framingDatas", &CameraMaster::framingDatas);
    // What authored hooks can call with one value.
    t.Method("JumpFov", &CameraMaster::JumpFov)
        .Method("LandingFov", &CameraMaster::LandingFov)
        .Method("SetDistance", &CameraMaster::SetDistance)
        .Method("SetFov", static_cast<void (CameraMaster::*)(float)>(&CameraMaster::SetFov))
        .Method("SetNoiseAmplitude", static_cast<void (CameraMaster::*)(float)>(&CameraMaster::SetNoiseAmplitude));
}

void CameraMaster::Initialize() {
    animator = GetGameObject()->GetComponent<Platform::Animation>();
    for (const CameraState& state : cameras)
        if (!state.Initialize(*this)) break;
    // Reached even when the loop broke off early. Passing false means no earlier camera is
    // switched off here.
    SetCamera(CameraStates::Default, false);
}

// The state's value is the index into `cameras`, so that list must be in enum order; the records'
// names play no part here. An index past the end leaves no current camera. The old camera goes off
// before the new one comes on, so choosing the current camera again still ends with it active.
void CameraMaster::SetCamera(CameraStates state, bool closeLastCamera) {
    if (closeLastCamera)
        if (Platform::VirtualCamera* last = currentCamera.Get()) last->GetGameObject()->SetActive(false);
    const auto index = static_cast<size_t>(state);
    Platform::VirtualCamera* next = index < cameras.size() ? cameras[index].camera.Get() : nullptr;
    currentCamera = next;
    // Looked up once per switch. A camera without the component leaves this null, and Gain then
    // reads 0.
    noise = next ? next->GetGameObject()->GetComponent<Platform::CameraNoise>() : nullptr;
    if (next) next->GetGameObject()->SetActive(true);
}

void CameraMaster::SetFollow(Platform::Transform* target) {
    if (Platform::VirtualCamera* c = currentCamera.Get()) c->follow = target;
}

void CameraMaster::SetLookAt(Platform::Transform* target) {
    if (Platform::VirtualCamera* c = currentCamera.Get()) c->lookAt = target;
}

float CameraMaster::Gain() const {
    const Platform::CameraNoise* n = noise.Get();
    return n ? n->amplitudeGain : 0.0f;
}

void CameraMaster::ApplyGain(float gain) {
    if (Platform::CameraNoise* n = noise.Get()) n->amplitudeGain = gain;
}

float CameraMaster::Fov() const {
    const Platform::VirtualCamera* c = currentCamera.Get();
    return c ? c->lens.fieldOfView : 0.0f;
}

// Takes the current camera at each call, so a tween still running when SetCamera switches carries
// on with the new camera.
void CameraMaster::ApplyFov(float fov) {
    if (Platform::VirtualCamera* c = currentCamera.Get()) c->lens.fieldOfView = fov;
}

void CameraMaster::SetNoiseAmplitude(float amplitude) {
    noiseTween.Kill(false);
    ApplyGain(amplitude);
}

// One call makes one step, covering DeltaTime * speed of the remaining gap. From gain 1 towards 3
// at speed 5, a 0.02 s frame gives a factor of 0.1 and a gain of 1.2. The clamp keeps a long frame
// from overshooting the target.
void CameraMaster::SetNoiseAmplitude(float amplitude, float speed) {
    noiseTween.Kill(false);
    const float gain = Gain();
    ApplyGain(gain + (amplitude - gain) * Platform::Mathf::Clamp01(Platform::Time::DeltaTime() * speed));
}

// Without a tween manager the old tween is still killed and the gain stays where it was.
void CameraMaster::SetNoiseAmplitude(float amplitude, float duration, Platform::Ease ease) {
    noiseTween.Kill(false);
    Platform::TweenManager* tweens = Platform::TweenManager::Current();
    if (!tweens) return;
    noiseTween = tweens->To([self = Platform::Ref<CameraMaster>(this)] { return self ? self->Gain() : 0.0f; }, Platform::Tied(this, [this](float g) { ApplyGain(g); }),
                            amplitude, duration)
                     .SetEase(ease);
}

void CameraMaster::SetFov(float fov) {
    fovTween.Kill(false);
    ApplyFov(fov);
}

// Steps like the noise version: from 60 towards 80 at speed 4, a 0.05 s frame covers 0.2 of the
// gap and gives 64.
void CameraMaster::SetFov(float fov, float speed) {
    fovTween.Kill(false);
    const float now = Fov();
    ApplyFov(now + (fov - now) * Platform::Mathf::Clamp01(Platform::Time::DeltaTime() * speed));
}

void CameraMaster::SetFov(float fov, float duration, Platform::Ease ease) {
    fovTween.Kill(false);
    Platform::TweenManager* tweens = Platform::TweenManager::Current();
    if (!tweens) return;
    fovTween = tweens->To([self = Platform::Ref<CameraMaster>(this)] { return self ? self->Fov() : 0.0f; }, Platform::Tied(this, [this](float f) { ApplyFov(f); }), fov,
                          duration)
                   .SetEase(ease);
}

// The animation is the one Initialize found on the master's own object; without it the call does
// nothing.
void CameraMaster::PlayFovClip(const char* name) {
    if (Platform::Animation* a = animator.Get()) a->Play(name);
}

void CameraMaster::JumpFov() { PlayFovClip("JumpFov"); }
void CameraMaster::LandingFov() { PlayFovClip("LandingFov"); }

// Points into framingDatas, so the result must not be kept across a change to that list. Null
// while the index is outside it.
const FramingBodyData* CameraMaster::CurrentFraming() const {
    return currentFraming >= 0 && currentFraming < static_cast<int>(framingDatas.size())
               ? &framingDatas[static_cast<size_t>(currentFraming)]
               : nullptr;
}

// The previous blend is stopped first, since two blends would write the same rotation, offset and
// distance. This happens before the new state is checked: with three records, state 3 ends the
// running blend but keeps currentFraming. Asking for the current framing again restarts its blend.
void CameraMaster::SetFramingData(FramingStates state) {
    if (currentFraming >= 0 && currentFraming < static_cast<int>(framingDatas.size()))
        framingDatas[static_cast<size_t>(currentFraming)].StopBlending();
    const int index = static_cast<int>(state);
    if (index < 0 || index >= static_cast<int>(framingDatas.size())) return;
    currentFraming = index;
    framingDatas[static_cast<size_t>(index)].BlendTo(currentCamera.Get());
}

// Writes the field that a framing blend also drives, so the value holds only while no blend is
// running.
void CameraMaster::SetDistance(float distance) {
    if (Platform::VirtualCamera* c = currentCamera.Get())
        if (auto* body = c->GetGameObject()->GetComponent<Platform::FramingFollow>()) body->cameraDistance = distance;
}

}  // namespace Game
