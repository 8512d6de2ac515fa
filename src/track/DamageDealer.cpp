/*
 * Deals a fixed amount of damage on contact. Both Interact overloads pass the touching rigidbody
 * to Hit, which looks for an IDamageable on that body's object, applies the damage and then
 * notifies onInteract.
 */
#include "track/DamageDealer.h"

#include "car/IDamageable.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

void DamageDealer::Reflect(Platform::TypeBuilder<DamageDealer>& t) {
    t.Base<Game::Interactive::InteractiveObject>();
    t.Field("layers", &DamageDealer::layers).Field("onceTime", &DamageDealer::onceTime);
    t.Field("onInteract", &DamageDealer::onInteract);
}

void DamageDealer::Start() { Setup(layers); }

void DamageDealer::Interact(Platform::Collider* other) { Hit(other->attachedRigidbody()); }

void DamageDealer::Interact(const Platform::Collision& collision) { Hit(collision.rigidbody); }

void DamageDealer::Hit(Platform::Rigidbody* body) {
    if (!body) return;
    auto* damageable = body->GetGameObject()->GetComponent<Game::Interfaces::IDamageable>();
    // A one-shot hazard keeps waiting until something damageable touches it.
    if (!damageable) return;
    damageable->TakeDamage(Damage);
    onInteract.Invoke();
    // Reached only after damage was dealt, so contacts with plain bodies do not use up a one-shot
    // hazard, and its single hit still notifies the listeners.
    if (onceTime) ColliderConnection.Disconnect();
}
