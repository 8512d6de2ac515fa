#pragma once
#include <functional>

#include "platform/core/Connection.h"

namespace Platform {
class GameObject;
}

namespace Zo::Utility {

// Game-time timers as connections; disconnecting stops the timer.
class TimerUtils {
public:
    static Platform::Connection Delay(float second, std::function<void()> action);
    // Every `second` seconds, the first time after one period.
    static Platform::Connection Interval(float second, std::function<void()> action);
    // As above, also ended when `owner` is destroyed (a null owner binds nothing).
    static Platform::Connection Delay(float second, std::function<void()> action, Platform::GameObject* owner);
    static Platform::Connection Interval(float second, std::function<void()> action, Platform::GameObject* owner);
};

}  // namespace Zo::Utility
