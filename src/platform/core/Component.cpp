/*
 * Carries changes of a component's enabled flag through to its hooks, the scene manager's running
 * list and its routines. The flag is stored even while the object is inactive or the component is
 * being destroyed, but nothing else happens then. Routines are started and stopped under the
 * component's id.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"

namespace Platform {

Component::Component() = default;
Component::~Component() = default;

Transform* Component::GetTransform() const { return gameObject ? gameObject->GetTransform() : nullptr; }

const std::string& Component::GetName() const {
    static const std::string none;
    return gameObject ? gameObject->GetName() : none;
}

bool Component::IsActiveAndEnabled() const {
    return enabled && gameObject && gameObject->IsActiveInHierarchy() && !destroying;
}

const TypeInfo* Component::GetTypeInfo() const { return TypeRegistry::Get().Find(typeid(*this)); }

std::string Component::Description() const {
    const TypeInfo* t = GetTypeInfo();
    return GetName() + " (" + (t ? t->name : std::string("Component")) + ")";
}

void Component::SetEnabled(bool value) {
    if (enabled == value) return;
    enabled = value;
    if (!gameObject || !gameObject->IsActiveInHierarchy() || destroying) return;
    auto& sm = Engine::Current().Scenes();
    if (value) {
        if (!awoken) {
            awoken = true;
            Awake();
        }
        // Tested again because Awake may call SetEnabled itself: if it disables the component, the
        // nested call finds running false and does nothing, and OnEnable is skipped here.
        if (enabled && !running) {
            running = true;
            sm.AddRunning(this);
            OnEnable();
        }
    } else if (running) {
        // Cleared before OnDisable, so a nested SetEnabled(false) cannot run it twice.
        running = false;
        sm.RemoveRunning(this);
        StopAllRoutines();
        OnDisable();
    }
}

Connection Component::StartRoutine(Routine routine) {
    if (!IsActiveAndEnabled()) return {};
    return Engine::Current().Routines().Start(Id(), std::move(routine));
}

void Component::StopAllRoutines() {
    // Current() dereferences the engine pointer, so it needs this check when no engine exists.
    if (Engine::HasCurrent()) Engine::Current().Routines().StopAll(Id());
}

}  // namespace Platform
