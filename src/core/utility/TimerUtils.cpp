/*
 * Wraps the platform's tick timers so that they run on game time and come back as connections. The
 * overloads with an owner build on the plain ones and add a second way to end: the owner's
 * destruction.
 */
#include "core/utility/TimerUtils.h"

#include <utility>

#include "platform/core/Ticks.h"

namespace Zo::Utility {

using Platform::Connection;

Connection TimerUtils::Delay(float second, std::function<void()> action) {
    return Platform::Ticks::Timer(second, std::move(action), Platform::TimeKind::Game);
}

Connection TimerUtils::Interval(float second, std::function<void()> action) {
    return Platform::Ticks::Interval(second, std::move(action), -1, Platform::TimeKind::Game);
}

Connection TimerUtils::Delay(float second, std::function<void()> action, Platform::GameObject* owner) {
    Connection d = Delay(second, std::move(action));
    // Bound to Destroy rather than Disable, so switching the owner off does not end the wait. The
    // caller can still disconnect earlier through the returned connection.
    if (owner) d.AddTo(owner, Platform::EndOn::Destroy);
    return d;
}

Connection TimerUtils::Interval(float second, std::function<void()> action, Platform::GameObject* owner) {
    Connection d = Interval(second, std::move(action));
    if (owner) d.AddTo(owner, Platform::EndOn::Destroy);
    return d;
}

}  // namespace Zo::Utility
