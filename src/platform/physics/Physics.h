#pragma once
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "platform/core/Connection.h"
#include "platform/core/Layers.h"
#include "platform/math/Vector3.h"
#include "platform/physics/Collision.h"

namespace Platform {

class Collider;
class GameObject;

// Physics queries and contact streams on the current engine's PhysicsWorld, in the style game code
// expects. Without a world, queries find nothing and subscriptions are empty.
namespace Physics {

// Every layer but "Ignore Raycast" (2).
inline constexpr LayerMask DefaultRaycastLayers{~(1u << 2)};
inline constexpr float Infinity = std::numeric_limits<float>::infinity();

bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Infinity,
             LayerMask mask = DefaultRaycastLayers, RaycastHit* hit = nullptr, bool hitTriggers = false);
int RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask mask,
               std::vector<RaycastHit>& hits, bool hitTriggers = false);
int OverlapSphere(const Vector3& center, float radius, LayerMask mask, std::vector<Collider*>& results,
                  bool hitTriggers = false);

void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
bool GetIgnoreCollision(const Collider* a, const Collider* b);
void IgnoreLayerCollision(int a, int b, bool ignore = true);
bool GetIgnoreLayerCollision(int a, int b);

Vector3 Gravity();
void SetGravity(const Vector3& g);
void SyncTransforms();

// Contacts of `target`'s colliders and of the colliders attached to its rigid body. The stream
// ends with the target, and with the callback's owner when it has one ({this, &T::Method}).
Connection OnTriggerEnter(GameObject* target, Callback<Collider*> fn);
Connection OnTriggerExit(GameObject* target, Callback<Collider*> fn);
Connection OnCollisionEnter(GameObject* target, Callback<const Collision&> fn);
Connection OnCollisionExit(GameObject* target, Callback<const Collision&> fn);

}  // namespace Physics
}  // namespace Platform
