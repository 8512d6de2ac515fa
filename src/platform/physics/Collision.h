#pragma once
#include "platform/math/Vector3.h"

namespace Platform {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// One point where two colliders touch. The normal points from the other collider towards this one.
struct ContactPoint {
    Vector3 point;
    Vector3 normal;
    float separation = 0;  // negative when the shapes overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What a collision notification tells the receiving side about the other side.
struct Collision {
    Collider* collider = nullptr;    // the other collider
    Rigidbody* rigidbody = nullptr;  // the rigid body it is attached to, if any
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    // Velocity of the other body relative to this one, as it was when they met.
    Vector3 relativeVelocity;
    ContactPoint contact;   // the deepest point; empty when contactCount is 0 (exits)
    int contactCount = 0;
};

// Result of a ray cast.
struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    Transform* transform = nullptr;
};

}  // namespace Platform
