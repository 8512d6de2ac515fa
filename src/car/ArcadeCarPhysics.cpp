/*
 * Drives a car as one pushed body with a separate visual frame on top. The physics step casts the
 * ground ray, then sets the tilt target, the drag, the push and the horizontal speed; the frame
 * step eases heading and tilt and passes the results on to the wheels, engine sound and tire
 * marks. Steer, SetDrive and SetControl only store targets and flags that the steps read later.
 * Initialize has to run first, because it finds the controller and the layers and subscribes to
 * both steps and to the box's collisions.
 */
#include "car/ArcadeCarPhysics.h"

#include <cmath>

#include "audio/AudioID.h"
#include "car/CarAudio.h"
#include "car/CarController.h"
#include "car/CarEffects.h"
#include "core/settings/HapticController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Ticks.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/math/Elementary.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Presentation.h"

using namespace Platform;

namespace Game {

void ArcadeCarPhysics::Reflect(TypeBuilder<ArcadeCarPhysics>& t) {
    t.Field("OnSetDrive", &ArcadeCarPhysics::OnSetDrive)
        .Field("carRb", &ArcadeCarPhysics::carRb)
        .Field("carCollider", &ArcadeCarPhysics::carCollider)
        .Field("ballCollider", &ArcadeCarPhysics::ballCollider)
        .Field("car", &ArcadeCarPhysics::car)
        .Field("handlingPivot", &ArcadeCarPhysics::handlingPivot)
        .Field("drag", &ArcadeCarPhysics::drag)
        .Field("airDrag", &ArcadeCarPhysics::airDrag)
        .Field("heightToGround", &ArcadeCarPhysics::heightToGround)
        .Field("ground", &ArcadeCarPhysics::ground)
        .Field("maxSpeed", &ArcadeCarPhysics::maxSpeed)
        .Field("acceleration", &ArcadeCarPhysics::acceleration)
        .Field("steerTransitionSpeed", &ArcadeCarPhysics::steerTransitionSpeed)
        .Field("steerTransitionSpeedWhenBraked", &ArcadeCarPhysics::steerTransitionSpeedWhenBraked)
        .Field("rotationTransitionSpeed", &ArcadeCarPhysics::rotationTransitionSpeed)
        .Field("isPlayer", &ArcadeCarPhysics::isPlayer)
        .Field("frontAxle", &ArcadeCarPhysics::frontAxle)
        .Field("backwardAxle", &ArcadeCarPhysics::backwardAxle)
        .Field("wheelSteerAngle", &ArcadeCarPhysics::wheelSteerAngle)
        .Field("wheelDriveAngle", &ArcadeCarPhysics::wheelDriveAngle);
    t.Method("SetDrive", &ArcadeCarPhysics::SetDrive)
        .Method("SetControl", &ArcadeCarPhysics::SetControl)
        .Method("SetGhostMode", &ArcadeCarPhysics::SetGhostMode)
        .Method("ResetMotor", &ArcadeCarPhysics::ResetMotor);
}

Rigidbody* ArcadeCarPhysics::CarRb() const { return carRb.Get(); }
Collider* ArcadeCarPhysics::CarCollider() const { return carCollider.Get(); }

bool ArcadeCarPhysics::isBraked() const {
    // A car without a body counts as braked, so callers need no check of their own.
    const Rigidbody* body = carRb.Get();
    return !body || body->GetVelocity().Magnitude() < 0.2f;
}

void ArcadeCarPhysics::Initialize() {
    GameObject* go = GetGameObject();
    controller = go->GetComponent<CarController>();

    ignoredLayer = Layers::NameToLayer("IgnoredCar");
    ignoredBallLayer = Layers::NameToLayer("IgnoredCarRigid");
    carRigidLayer = Layers::NameToLayer("CarRigid");
    carBodyLayer = Layers::NameToLayer("CarBody");
    wheelsShown = Presentation::FramesShown();

    // The box's contacts: the ball's (the ground, mostly) reach the body's object too, but a
    // crash is the box's.
    GameObject* box = carCollider ? carCollider->GetGameObject() : go;
    // Dropping the old connection first lets Initialize run again without handling each crash
    // twice.
    collisionStream.Disconnect();
    collisionStream =
        Physics::OnCollisionEnter(box, {this, &ArcadeCarPhysics::OnCarCollision}).AddTo(go, EndOn::Disable);
    StartUpdate();
}

// Replaces both subscriptions instead of adding to them; a second physics subscription would push
// the car twice per step. The collision subscription isn't renewed here, only in Initialize.
void ArcadeCarPhysics::StartUpdate() {
    carUpdater.Disconnect();
    carPhysicsUpdater.Disconnect();
    GameObject* go = GetGameObject();
    carUpdater = Ticks::EveryUpdate({this, &ArcadeCarPhysics::FrameStep}).AddTo(go, EndOn::Disable);
    carPhysicsUpdater = Ticks::EveryFixedUpdate({this, &ArcadeCarPhysics::PhysicsStep}).AddTo(go, EndOn::Disable);
}

// The other object's tag picks the response, and any other tag gives none. The sound plays for
// every car that has audio, the haptic pulse only for the player's.
void ArcadeCarPhysics::OnCarCollision(const Collision& collision) {
    const GameObject* other = collision.gameObject;
    if (!other) return;
    CarController* c = controller.Get();
    CarAudio* audio = c ? c->CarAudio() : nullptr;
    if (other->CompareTag("Cars")) {
        if (audio) audio->PlaySoundWithID(Zo::Managers::AudioID::Crash);
        if (isPlayer) Zo::Utility::HapticController::Request(HapticKind::MediumImpact);
    } else if (other->CompareTag("TrafficProp")) {
        if (audio) audio->PlaySoundWithID(Zo::Managers::AudioID::Poonton);
        if (isPlayer) Zo::Utility::HapticController::Request(HapticKind::LightImpact);
    }
}

void ArcadeCarPhysics::PhysicsStep() {
    Rigidbody* body = carRb.Get();
    Transform* frame = car.Get();
    if (!body || !frame) return;

    // Grounded: follow the frame's own down so the ray stays on a slope we are already on.
    const Vector3 direction = isGrounded ? frame->GetRotation() * Vector3::down() : Vector3::down();
    // Cleared only after the ray's direction was chosen, since that choice needs the previous
    // step's answer. A miss leaves it false and keeps the last targetRotation, so an airborne car
    // holds its tilt.
    isGrounded = false;
    RaycastHit hit;
    if (Physics::Raycast(frame->GetPosition(), direction, heightToGround, ground, &hit)) {
        isGrounded = true;
        // Turns the frame by the smallest rotation that brings its up onto the ground normal. A
        // level frame over ground pitched by 10 degrees gets Euler(10, 0, 0) as its target.
        const Quaternion q = Quaternion::FromToRotation(frame->Up(), hit.normal) * frame->GetRotation();
        const Vector3 e = q.EulerAngles();
        // The frame carries only pitch and roll; the heading lives in handlingPivot.
        targetRotation = Quaternion::Euler(e.x, 0, e.z);
    }

    // Uses this step's ray result, so the drag changes in the same step in which the car lands or
    // takes off.
    body->drag = isGrounded ? drag : airDrag;
    if (isDriving && isGrounded && canControl)
        if (Transform* pivot = handlingPivot.Get())
            body->AddForce(pivot->Forward() * acceleration, ForceMode::Acceleration);

    Vector3 v = body->GetVelocity();
    // Vertical speed is left out so that a fall doesn't raise the engine pitch or count as sliding
    // for the tire marks.
    v.y = 0;
    currentSpeed = v.Magnitude();
}

void ArcadeCarPhysics::FrameStep() {
    Rigidbody* body = carRb.Get();
    if (!body) return;

    const float dt = Time::DeltaTime();
    // The signed shortest way round: from 350 to 10 degrees it is +20, not -340, so currentSteer
    // goes on towards 370 instead of swinging back.
    const float delta = Mathf::DeltaAngle(currentSteer, targetSteer);
    // The front wheels show the heading still to be turned, up to their limit. A gap of 90 degrees
    // with a limit of 30 shows 30, and the wheels straighten as the gap closes.
    wheelSteer = Mathf::Clamp(delta, -wheelSteerAngle, wheelSteerAngle);
    // Closes a share of the gap, held between 0 and 1. A steer speed of 6 over 0.02 seconds closes
    // 12 percent; over 0.25 seconds the share would be 1.5, and the limit stops it at the target
    // instead of overshooting.
    currentSteer += Mathf::Min(Mathf::Max(currentSteerSpeed * dt, 0.0f), 1.0f) * delta;
    if (Transform* pivot = handlingPivot.Get()) pivot->SetLocalRotation(Quaternion::Euler(0, currentSteer, 0));
    if (Transform* frame = car.Get())
        frame->SetRotation(Quaternion::Lerp(frame->GetRotation(), targetRotation,
                                            Mathf::Clamp01(rotationTransitionSpeed * dt)));

    // A car authored without a top speed shows no spin and idles its engine.
    const float speedFactor = maxSpeed > 0 ? 1.0f / maxSpeed : 0.0f;
    // Degrees per second for the axles. With maxSpeed 18 and wheelDriveAngle 1440, a speed of 9
    // gives 720. It isn't capped, so a faster car spins its wheels faster still.
    const float driveAngle = body->GetVelocity().Magnitude() * speedFactor * wheelDriveAngle;
    if (wheelsShown) {
        frontAxle.DriveAxle(driveAngle);
        frontAxle.SteerAxle(wheelSteer);
        backwardAxle.DriveAxle(driveAngle);
    }

    CarController* c = controller.Get();
    if (CarAudio* audio = c ? c->CarAudio() : nullptr) audio->SetEngine(currentSpeed * speedFactor);

    // While driving, marks need a heading gap above half the wheel limit, 15 degrees for a limit
    // of 30. When not driving, any slide faster than 0.5 leaves them. In the air or without
    // control there are none.
    bool marks = false;
    if (isGrounded && canControl)
        marks = isDriving ? std::fabs(wheelSteer) > 0.5f * wheelSteerAngle : currentSpeed > 0.5f;
    if (CarEffects* effects = c ? c->CarEffects() : nullptr) effects->SetTireMarks(marks);
}

void ArcadeCarPhysics::SetDrive(bool drive) {
    // Listeners hear changes only, as a repeated value returns before the callback. The steer
    // speed is chosen here too, so until the first change it keeps its initial 0 and the heading
    // doesn't ease.
    if (drive == isDriving) return;
    isDriving = drive;
    currentSteerSpeed = drive ? steerTransitionSpeed : steerTransitionSpeedWhenBraked;
    // Invoked last, so a listener that reads the car already sees the new flag and steer speed.
    OnSetDrive.Invoke(drive);
}

void ArcadeCarPhysics::Steer(Vector3 direction) {
    if (!canControl) return;
    // With x before z, the angle is measured from +Z towards +X: (0, 0, 1) gives 0, (1, 0, 1)
    // gives 45 and (1, 0, 0) gives 90. The height of the direction plays no part.
    targetSteer = Mathf::Atan2(direction.x, direction.z) * Mathf::Rad2Deg;
}

// Without control the push, the tire marks and new steering stop, but isDriving stays as it is and
// the heading still eases to its last target. Control given back to a driving car resumes the push
// at once.
void ArcadeCarPhysics::SetControl(bool control) { canControl = control; }

// Clears motion only. A car that is still driving is pushed again at the next grounded physics
// step, so a lasting stop also needs SetDrive(false) or SetControl(false).
void ArcadeCarPhysics::ResetMotor() {
    if (Rigidbody* body = carRb.Get()) {
        body->SetVelocity(Vector3::zero());
        body->SetAngularVelocity(Vector3::zero());
    }
}

void ArcadeCarPhysics::SetBodyActive(bool active) {
    if (Collider* ball = ballCollider.Get()) ball->GetGameObject()->SetActive(active);
    if (Rigidbody* body = carRb.Get()) body->isKinematic = !active;
}

bool ArcadeCarPhysics::IsBodyActive() const {
    const Rigidbody* body = carRb.Get();
    return body && !body->isKinematic;
}

void ArcadeCarPhysics::SetTransform(Transform* target) {
    if (!target) return;
    const Vector3 position = target->GetPosition();
    // The body never turns: only the frame leans towards the point until the next ground ray.
    if (Rigidbody* body = carRb.Get()) body->SetPosition(position);
    else GetTransform()->SetPosition(position);
    if (Transform* frame = car.Get()) frame->SetRotation(Quaternion::Identity());
    // A respawned car heads +Z whatever the point's rotation.
    targetSteer = 0;
    wheelSteer = 0;
    // Reset together with the target so the heading is in place at once; left at 90, it would ease
    // back to 0 over the next frames and swing the car round.
    currentSteer = 0;
    targetRotation = target->GetRotation();
}

// Both shapes have to be paired with the collider, because each makes contacts of its own.
void ArcadeCarPhysics::IgnoreWith(Collider* collider) {
    if (!collider) return;
    if (Collider* box = carCollider.Get()) Physics::IgnoreCollision(collider, box);
    if (Collider* ball = ballCollider.Get()) Physics::IgnoreCollision(collider, ball);
}

void ArcadeCarPhysics::SetGhostMode(bool isGhost) {
    // A project without a layer of its own for a ghost's ball puts it with the ghost's box.
    const int ghostBall = ignoredBallLayer >= 0 ? ignoredBallLayer : ignoredLayer;
    // A negative index marks a layer the project doesn't have, and the checks below then leave the
    // object on its current layer. If only the ball's ghost layer is absent and the box's is 9,
    // both go to 9.
    const int boxLayer = isGhost ? ignoredLayer : carBodyLayer;
    const int ballLayer = isGhost ? ghostBall : carRigidLayer;
    if (Collider* box = carCollider.Get(); box && boxLayer >= 0) box->GetGameObject()->SetLayer(boxLayer);
    if (Collider* ball = ballCollider.Get(); ball && ballLayer >= 0) ball->GetGameObject()->SetLayer(ballLayer);
}

}  // namespace Game
