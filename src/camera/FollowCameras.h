#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/devices/Random.h"
#include "platform/math/Vector3.h"

namespace Platform {
template <class T>
class TypeBuilder;
class Camera;
class Transform;
}  // namespace Platform

namespace Zo::Utility {

// Glides after one of several anchors, looks at a target (optionally rolling with a reference's
// up direction) and shakes on request. Runs by itself late in every frame; the operations are
// for authored hooks.
class ChaseCam : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<ChaseCam>& t);

    Platform::Ref<Platform::Transform> lookAt;
    std::vector<Platform::Ref<Platform::Transform>> moveTo;
    Platform::Ref<Platform::Transform> rollTo;
    float chaseTime = 0.5f;
    float shakeDuration = 0.5f;
    float shakeAmount = 0.7f;
    float decreaseFactor = 1;

    void Awake() override;
    void LateUpdate() override;
    // One step of `dt` seconds; LateUpdate calls it with the frame time.
    void Step(float dt);

    void Shake();
    void DisableRotation();
    void EnableRotation();
    void Finish();
    void SetCameraMode(int mode);

    int CameraMode() const { return cameraMode; }
    float ChaseTimeReserve() const { return chaseTimeReserve; }

private:
    Platform::Transform* Anchor() const;
    Platform::Vector3 AnchorInOwnFrame() const;

    Platform::Vector3 shakeMoveTo;
    Platform::Vector3 mVelocity;
    Platform::Vector3 mRollVelocity;
    int cameraMode = 0;
    float chaseTimeReserve = 0.5f;
    // The shake's own stream: it must never draw from the race's random source.
    Platform::Random shakeRandom{0x43686173u};
};

}  // namespace Zo::Utility

// A plain smoothed follow: each physics step closes smoothSpeed of the gap to target + offset
// (the same share whatever the step's length) and looks at the target.
class CameraController : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<CameraController>& t);

    Platform::Ref<Platform::Transform> target;
    float smoothSpeed = 0.125f;
    Platform::Vector3 offset;

    void FixedUpdate() override;
};

// Keeps its object turned like the main camera (a world-space label that always faces the
// player). Finds the main camera on its first frame; without one there, it stays idle.
class CameraConstraint : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<CameraConstraint>& t);

    bool registerCameraToCanvas = false;
    Platform::Ref<Platform::Transform> camera;

    void Start() override;
    void LateUpdate() override;

private:
    bool idle = false;
};

// Asks its camera for a depth texture for the shaders that read one.
class DepthTexture : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<DepthTexture>& t);

    Platform::Ref<Platform::Camera> cam;

    void Start() override;
};
