/*
 * Starts a timer when the component is enabled and invokes the reflected callbacks when it runs
 * out.
 */
#include "core/utility/Timer.h"

#include "platform/core/Reflection.h"
#include "platform/core/Ticks.h"

namespace Zo::Utility {

void Timer::Reflect(Platform::TypeBuilder<Timer>& t) {
    t.Field("time", &Timer::time).Field("onTimeEnd", &Timer::onTimeEnd);
}

void Timer::OnEnable() {
    // Enabling again restarts the full wait; the old timer must go first, or both would fire.
    timer.Disconnect();
    timer = Platform::Ticks::Timer(time, {this, [this] { onTimeEnd.Invoke(); }});
    timer.AddTo(GetGameObject(), Platform::EndOn::Disable);
}

void Timer::OnDisable() { timer.Disconnect(); }

}  // namespace Zo::Utility
