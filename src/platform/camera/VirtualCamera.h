#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/tween/Ease.h"

namespace Platform {

template <class T>
class TypeBuilder;
class Camera;
class Transform;

// What a virtual camera's lens asks of the real camera.
struct LensSettings {
    using Reflected = void;
    static void Reflect(TypeBuilder<LensSettings>& t);
    float fieldOfView = 60;  // vertical, degrees
};

// A shot the main camera can take: where to stand and where to look. Virtual cameras only
// describe; the brain on the main camera (CameraBrain) moves the real camera. The live one is
// the enabled virtual camera on an active object with the highest priority; among equals, the
// one enabled last.
class VirtualCamera final : public Component {
public:
    static void Reflect(TypeBuilder<VirtualCamera>& t);

    int priority = 10;
    Ref<Transform> follow;  // where the camera goes (with a framing body: what it frames)
    Ref<Transform> lookAt;  // where it looks; without one it keeps its own rotation
    LensSettings lens;

    void OnEnable() override;
    void OnDisable() override;

    // Moves this camera's own transform after its targets, `dt` seconds after the last time.
    // A camera that has just been enabled goes straight to its place.
    void UpdatePose(float dt);
    // The pose with the noise on top, at game time `time` (the noise never moves the transform,
    // so it never adds up).
    Vector3 ShotPosition(float time) const;
    Quaternion ShotRotation() const;

    // The live camera of the current engine, or none.
    static VirtualCamera* Live();
    // Every enabled virtual camera on an active object, in the order they were enabled.
    static std::vector<VirtualCamera*> Enabled();
    // The same into `out` (cleared first), which keeps its room from call to call.
    static void Enabled(std::vector<VirtualCamera*>& out);

private:
    bool placed = false;  // UpdatePose has run since the last enabling
};

// Shakes a virtual camera on its own object: a sum of sines per axis of the camera's own frame,
// so the same time gives the same offset on every run. amplitudeGain scales it all (0 is still).
class CameraNoise final : public Component {
public:
    static void Reflect(TypeBuilder<CameraNoise>& t);

    float amplitudeGain = 1;
    float frequencyGain = 1;
    Vector3 amplitude{0.15f, 0.15f, 0.0f};  // world units, per axis of the camera
    float frequency = 1.5f;                  // cycles per second at frequencyGain 1

    // Offset in the camera's own frame at game time `time`.
    Vector3 Offset(float time) const;
};

// Keeps the followed object framed: the camera stands `cameraDistance` behind the point
// follow + trackedObjectOffset along its own forward, so that point sits in the middle of the
// view whatever the camera's rotation. `damping` is the time (seconds) it takes to close about
// two thirds of a gap; 0 sticks to the target.
class FramingFollow final : public Component {
public:
    static void Reflect(TypeBuilder<FramingFollow>& t);

    Vector3 trackedObjectOffset{0, 0, 0};
    float cameraDistance = 10;
    float damping = 0;

    Vector3 Desired(Vector3 target, Quaternion rotation) const;
};

// Sits on the main camera's object and puts the camera where the live virtual camera says, late
// in every frame (after the updates have moved the targets). When the live camera changes, the
// camera blends from wherever it was to the new shot over blendTime seconds of game time.
class CameraBrain final : public Component {
public:
    static void Reflect(TypeBuilder<CameraBrain>& t);

    float blendTime = 0.8f;
    Ease blendEase = Ease::InOutSine;

    void LateUpdate() override;
    // One step of `dt` seconds at game time `time`; LateUpdate calls it with the frame's values.
    void Step(float dt, float time);

    VirtualCamera* LiveCamera() const { return live.Get(); }
    bool IsBlending() const { return blending; }

private:
    Ref<VirtualCamera> live;
    std::vector<VirtualCamera*> posing;  // the cameras a step moves, kept to reuse its room
    bool blending = false;
    float blendElapsed = 0;
    Vector3 fromPosition;
    Quaternion fromRotation = Quaternion::Identity();
    float fromFov = 60;
};

}  // namespace Platform
