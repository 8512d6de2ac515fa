/*
 * Exposes an event kind and a Raise method to reflection by name, so that content can pick the
 * kind and trigger it.
 */
#include "core/events/ZoEventRaiser.h"

#include "core/events/EventManager.h"
#include "core/assets/SDKManager.h"
#include "core/managers/MainManager.h"
#include "core/pool/PoolingManager.h"
#include "platform/core/Reflection.h"

namespace Zo::Managers::Events {

void ZoEventRaiser::Reflect(Platform::TypeBuilder<ZoEventRaiser>& t) {
    t.Field("eventType", &ZoEventRaiser::eventType);
    t.Method("Raise", &ZoEventRaiser::Raise);
}

void ZoEventRaiser::Raise() {
    // A stored value outside the enumeration raises nothing, as InvokeEvent drops it.
    if (EventManager* bus = MainManager::Events()) bus->InvokeEvent(eventType, nullptr);
}

}  // namespace Zo::Managers::Events
