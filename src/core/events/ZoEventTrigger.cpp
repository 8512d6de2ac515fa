/*
 * Publishes the callback list and the method that fires it to reflection by name.
 */
#include "core/events/ZoEventTrigger.h"

#include "platform/core/Reflection.h"

namespace Zo::Managers::Events {

void ZoEventTrigger::Reflect(Platform::TypeBuilder<ZoEventTrigger>& t) {
    t.Field("myEvent", &ZoEventTrigger::myEvent);
    t.Method("Raise", &ZoEventTrigger::Raise);
}

}  // namespace Zo::Managers::Events
