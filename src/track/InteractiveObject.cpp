/*
 * Turns physics contacts on the object's own collider into calls of Interact. Both Setup overloads
 * wrap their test in a lambda and pass it to Watch, which chooses the trigger or the collision
 * event once, by isTrigger at that moment. A subclass calls a Setup and overrides the Interact
 * that fits its collider.
 */
#include "track/InteractiveObject.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "track/LayerMaskExtension.h"

namespace Game::Interactive {

using Platform::Collider;
using Platform::Collision;

void InteractiveObject::Reflect(Platform::TypeBuilder<InteractiveObject>&) {}

void InteractiveObject::Setup(const std::string& tag) {
    Watch([tag](const Collider* other) { return other && other->GetGameObject()->CompareTag(tag); });
}

void InteractiveObject::Setup(Platform::LayerMask layers) {
    Watch([layers](const Collider* other) {
        return other && Zo::Extensions::LayerMaskExtension::Contains(layers, other->GetGameObject()->GetLayer());
    });
}

void InteractiveObject::Watch(std::function<bool(const Collider*)> passes) {
    Platform::GameObject* go = GetGameObject();
    MyCollider = go->GetComponent<Collider>();
    // Dropping the old subscription first lets Setup run again without one contact reaching
    // Interact twice, and leaves nothing live when no collider is found.
    ColliderConnection.Disconnect();
    Collider* collider = MyCollider.Get();
    if (!collider) return;  // nothing to watch: stays inert

    // Tied to this component: the stream ends if only the component is removed.
    if (collider->isTrigger) {
        ColliderConnection = Platform::Physics::OnTriggerEnter(go, {this, [this, passes](Collider* other) {
            if (passes(other)) Interact(other);
        }});
    } else {
        ColliderConnection = Platform::Physics::OnCollisionEnter(go, {this, [this, passes](const Collision& collision) {
            if (passes(collision.collider)) Interact(collision);
        }});
    }
    // Not tied to being enabled: a switched-off hazard keeps its subscription for when it returns.
    ColliderConnection.AddTo(go, Platform::EndOn::Destroy);
}

Collider* InteractiveObject::GetCollider() const { return MyCollider.Get(); }

// Empty defaults, so a subclass overrides just the overload it needs and the other kind of contact
// does nothing.
void InteractiveObject::Interact(Collider*) {}
void InteractiveObject::Interact(const Collision&) {}

}  // namespace Game::Interactive
