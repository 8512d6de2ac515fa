#include "core/utility/Timer.h"

#include "platform/core/Reflection.h"
#include "platform/core/Ticks.h"

namespace Zo::Utility {

void Timer::Reflect(Platform::TypeBuilder<Timer>& t) {
    t.Field("time", &Timer::time).Field("onTimeEnd", &Timer::onTimeEnd);
}

void Timer::OnEnable() {
    timer.Dispose();
    Platform::Ref<Timer> self(this);
    timer = Platform::Ticks::Timer(time, [self] {
        if (Timer* t = self.Get()) t->onTimeEnd.Invoke();
    });
    timer.AddTo(GetGameObject(), Platform::EndOn::Disable);
}

void Timer::OnDisable() { timer.Dispose(); }

}  // namespace Zo::Utility
