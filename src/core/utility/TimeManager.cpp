#include "core/utility/TimeManager.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/tween/TweenManager.h"

namespace Zo::Utility {

namespace {
// Tweens of the time scale carry this target: killing by target stays safe even when the handle
// belongs to a tween manager that is gone (each engine has its own).
const int timeTweenTarget = 0;

float SoundScale(float s) { return std::isfinite(s) ? std::max(0.0f, s) : 1.0f; }
}  // namespace

void TimeManager::KillTween() {
    Platform::Tweens().KillByTarget(&timeTweenTarget, false);
    timeTween = Platform::Tween();
    tweening = false;
}

void TimeManager::SetTime(float timeScale) {
    KillTween();
    Platform::Time::SetTimeScale(SoundScale(timeScale));
}

void TimeManager::SetTime(float timeScale, float duration, Platform::Ease easing) {
    KillTween();
    timeTween = Platform::Tweens()
                    .To([] { return Platform::Time::TimeScale(); },
                        [](float v) { Platform::Time::SetTimeScale(SoundScale(v)); }, SoundScale(timeScale),
                        std::max(0.0f, duration))
                    .SetEase(easing)
                    .SetUpdate(Platform::UpdateType::Real)
                    .SetTarget(&timeTweenTarget);
    const unsigned mine = ++serial;
    tweening = true;
    timeTween.OnKill([mine] {
        if (serial == mine) tweening = false;
    });
}

bool TimeManager::IsTweening() { return tweening; }

}  // namespace Zo::Utility
