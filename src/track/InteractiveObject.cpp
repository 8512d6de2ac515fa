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
    ColliderDisposable.Dispose();
    Collider* collider = MyCollider.Get();
    if (!collider) return;  // nothing to watch: stays inert

    // The handler may outlive this component if only the component is removed: reach it by handle.
    Platform::Ref<InteractiveObject> self(this);
    if (collider->isTrigger) {
        ColliderDisposable = Platform::Physics::OnTriggerEnter(go, [self, passes](Collider* other) {
            if (InteractiveObject* me = self.Get(); me && passes(other)) me->Interact(other);
        });
    } else {
        ColliderDisposable = Platform::Physics::OnCollisionEnter(go, [self, passes](const Collision& collision) {
            if (InteractiveObject* me = self.Get(); me && passes(collision.collider)) me->Interact(collision);
        });
    }
    // Not tied to being enabled: a switched-off hazard keeps its subscription for when it returns.
    ColliderDisposable.AddTo(go, Platform::EndOn::Destroy);
}

Collider* InteractiveObject::GetCollider() const { return MyCollider.Get(); }

void InteractiveObject::Interact(Collider*) {}
void InteractiveObject::Interact(const Collision&) {}

}  // namespace Game::Interactive
