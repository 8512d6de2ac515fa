#pragma once
#include "core/events/EventTypes.h"
#include "platform/core/Component.h"

namespace Platform {
template <class T>
class TypeBuilder;
}

namespace Zo::Managers::Events {

// Raises an authored kind, without a record; bound to authored controls or animation events.
class ZoEventRaiser : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<ZoEventRaiser>& t);
    void Raise();

    EventTypes eventType = EventTypes::LevelStart;
};

}  // namespace Zo::Managers::Events
