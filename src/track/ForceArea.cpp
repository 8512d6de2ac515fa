#include "track/ForceArea.h"

#include <algorithm>

#include "car/IForceable.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Ticks.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "track/LayerMaskExtension.h"

using Game::Interfaces::IForceable;
using Platform::Collider;
using Platform::Component;
using Platform::Ref;

void ForceArea::Reflect(Platform::TypeBuilder<ForceArea>& t) {
    t.Field("layers", &ForceArea::layers).Field("force", &ForceArea::force);
    t.Field("direction", &ForceArea::direction).Field("mode", &ForceArea::mode);
}

void ForceArea::Start() {
    // Room for every car of a level (eight in the biggest) taken with the level, not in the race.
    forceables.reserve(16);
    walking.reserve(16);
    Platform::GameObject* go = GetGameObject();
    // All three end for good when the area is switched off; it is not meant to come back.
    triggerEnter = Platform::Physics::OnTriggerEnter(go, {this, &ForceArea::Enter}).AddTo(go, Platform::EndOn::Disable);
    triggerExit = Platform::Physics::OnTriggerExit(go, {this, &ForceArea::Exit}).AddTo(go, Platform::EndOn::Disable);
    fixedUpdate = Platform::Ticks::EveryFixedUpdate({this, &ForceArea::Push}).AddTo(go, Platform::EndOn::Disable);
}

bool ForceArea::Holds(const IForceable* forceable) const {
    return std::any_of(forceables.begin(), forceables.end(), [forceable](const Ref<Component>& c) {
        return c.Get() && dynamic_cast<const IForceable*>(c.Get()) == forceable;
    });
}

IForceable* ForceArea::Find(Collider* other) const {
    if (!other || !Zo::Extensions::LayerMaskExtension::Contains(layers, other->GetGameObject()->GetLayer()))
        return nullptr;
    Platform::Rigidbody* body = other->attachedRigidbody();
    return body ? body->GetGameObject()->GetComponent<IForceable>() : nullptr;
}

void ForceArea::Enter(Collider* other) {
    IForceable* forceable = Find(other);
    // Several colliders of one body count as one entry.
    auto* component = dynamic_cast<Component*>(forceable);
    if (component && !Holds(forceable)) forceables.emplace_back(component);
}

void ForceArea::Exit(Collider* other) {
    auto* component = dynamic_cast<Component*>(Find(other));
    if (!component) return;
    std::erase_if(forceables, [component](const Ref<Component>& c) { return c.Get() == component; });
}

void ForceArea::Push() {
    if (forceables.empty()) return;
    const Platform::Vector3 push = GetTransform()->GetRotation() * direction * force;
    // Walk a copy: an entry that drops out (or a callback that edits the list) leaves the rest
    // intact. The copy keeps its room from step to step.
    std::vector<Ref<Component>>& walk = walking;
    walk.assign(forceables.begin(), forceables.end());
    for (const Ref<Component>& entry : walk) {
        auto* forceable = dynamic_cast<IForceable*>(entry.Get());
        if (forceable && forceable->CanAddForce()) {
            forceable->AddForce(push, mode);
            continue;
        }
        // An exploded car (or a destroyed body) leaves the list and is pushed again only after it
        // enters anew.
        std::erase_if(forceables, [&entry](const Ref<Component>& c) { return c == entry; });
    }
}
