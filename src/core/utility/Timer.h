#pragma once
#include "platform/core/CallbackList.h"
#include "platform/core/Component.h"
#include "platform/core/Connection.h"

namespace Platform {
template <class T>
class TypeBuilder;
}

namespace Zo::Utility {

// Fires `onTimeEnd` `time` game seconds after each enabling; disabling first cancels it.
class Timer : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<Timer>& t);
    void OnEnable() override;
    void OnDisable() override;

    float time = 0;
    Platform::CallbackList<> onTimeEnd;
    Platform::Connection timer;
};

}  // namespace Zo::Utility
