#include "core/utility/TimeManager.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/tween/TweenManager.h"

namespace Zo::Utility {

namespace {
// Tweens of the time scale carry this target: killing by target stays safe even when the handle
// belongs to a tween manager that is gone (each engine has its own).
const int timeTweenTarget = 0;

float SoundScale(float s) { return std::isfinite(s) ? std::max(0.0f, s) : 1.0f; }

struct TimeTween {
    // Only read through the engine's kill-by-target.
    Platform::Tween tween;
    bool tweening = false;
    unsigned serial = 0;
};

TimeTween& Current() { return Platform::Engine::Current().State<TimeTween>(); }
}  // namespace

void TimeManager::KillTween() {
    Platform::Tweens().KillByTarget(&timeTweenTarget, false);
    TimeTween& t = Current();
    t.tween = Platform::Tween();
    t.tweening = false;
}

void TimeManager::SetTime(float timeScale) {
    KillTween();
    Platform::Time::SetTimeScale(SoundScale(timeScale));
}

void TimeManager::SetTime(float timeScale, float duration, Platform::Ease easing) {
    KillTween();
    TimeTween& t = Current();
    t.tween = Platform::Tweens()
                    .To([] { return Platform::Time::TimeScale(); },
                        [](float v) { Platform::Time::SetTimeScale(SoundScale(v)); }, SoundScale(timeScale),
                        std::max(0.0f, duration))
                    .SetEase(easing)
                    .SetUpdate(Platform::UpdateType::Real)
                    .SetTarget(&timeTweenTarget);
    const unsigned mine = ++t.serial;
    t.tweening = true;
    // The engine's state outlives its tweens.
    t.tween.OnKill([&t, mine] {
        if (t.serial == mine) t.tweening = false;
    });
}

bool TimeManager::IsTweening() { return Platform::Engine::HasCurrent() && Current().tweening; }

}  // namespace Zo::Utility
