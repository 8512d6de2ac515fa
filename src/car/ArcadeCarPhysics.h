#pragma once
#include "car/Axle.h"
#include "platform/core/CallbackList.h"
#include "platform/core/Component.h"
#include "platform/core/Connection.h"
#include "platform/core/Layers.h"
#include "platform/core/Ref.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Platform {
class Collider;
struct Collision;
class Rigidbody;
class Transform;
template <class T>
class TypeBuilder;
}  // namespace Platform

namespace Game {

class CarController;

// The arcade driving model shared by every car. No wheels are simulated: the car is one body, a
// ball that meets the ground and a box around it that meets the other cars and the walls, pushed
// along the heading. The heading eases towards the driver's target (the body never turns); the
// visual frame tilts to the ground under a single ray.
class ArcadeCarPhysics : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<ArcadeCarPhysics>& t);

    // true when the car starts driving, false when it stops.
    Platform::CallbackList<bool> OnSetDrive;

    // Authored.
    Platform::Ref<Platform::Rigidbody> carRb;        // the car's body, on the root
    Platform::Ref<Platform::Collider> carCollider;   // the box: other cars, walls, spots and hazards
    Platform::Ref<Platform::Collider> ballCollider;  // the ball: the ground and the force areas
    Platform::Ref<Platform::Transform> car;            // visual frame, origin of the ground ray
    Platform::Ref<Platform::Transform> handlingPivot;  // carries the heading; forward drives
    float drag = 0.75f;
    float airDrag = 0.05f;
    float heightToGround = 1.0f;
    Platform::LayerMask ground;
    float maxSpeed = 18;  // top of engine pitch and wheel spin; not a speed limit
    float acceleration = 13.5f;
    float steerTransitionSpeed = 6;
    float steerTransitionSpeedWhenBraked = 2.5f;
    float rotationTransitionSpeed = 8;
    bool isPlayer = false;
    Axle frontAxle;
    Axle backwardAxle;
    float wheelSteerAngle = 30;
    float wheelDriveAngle = 1440;

    // Run-time.
    bool wheelsShown = true;  // the wheels turn and spin only where a frame will be seen
    bool isGrounded = false;
    bool isDriving = false;
    bool canControl = true;
    float currentSpeed = 0;   // horizontal speed of the body
    float wheelSteer = 0;
    float currentSteer = 0;   // never wrapped: only differences to targetSteer count
    float targetSteer = 0;
    float currentSteerSpeed = 0;
    Platform::Quaternion targetRotation;

    Platform::Rigidbody* CarRb() const;
    // The body is (nearly) at rest, vertical speed included.
    bool isBraked() const;
    Platform::Collider* CarCollider() const;
    float YAngle() const { return targetSteer; }

    void Initialize();
    void StartUpdate();
    void SetDrive(bool drive);
    void Steer(Platform::Vector3 direction);
    void SetControl(bool control);
    void ResetMotor();
    // Off while a parked copy or a wreck stands in for the car: the ball is switched off and the
    // body held where it is, the box staying in the world. Back on, the body drives again.
    void SetBodyActive(bool active);
    bool IsBodyActive() const;
    void SetTransform(Platform::Transform* target);
    void IgnoreWith(Platform::Collider* collider);
    void SetGhostMode(bool isGhost);

    // The two steps, public for tests and benchmarks that drive them directly.
    void PhysicsStep();
    void FrameStep();

private:
    void OnCarCollision(const Platform::Collision& collision);

    Platform::Ref<Game::CarController> controller;
    Platform::Connection carUpdater;
    Platform::Connection carPhysicsUpdater;
    Platform::Connection collisionStream;
    int ignoredLayer = -1;
    int ignoredBallLayer = -1;
    int carRigidLayer = -1;
    int carBodyLayer = -1;
};

}  // namespace Game
