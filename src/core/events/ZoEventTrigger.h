#pragma once
#include "platform/core/CallbackList.h"
#include "platform/core/Component.h"

namespace Platform {
template <class T>
class TypeBuilder;
}

namespace Zo::Managers::Events {

// Fires an authored callback list on demand.
class ZoEventTrigger : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<ZoEventTrigger>& t);
    void Raise() { myEvent.Invoke(); }

    Platform::CallbackList<> myEvent;
};

}  // namespace Zo::Managers::Events
