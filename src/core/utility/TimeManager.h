#pragma once
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

namespace Zo::Utility {

// The current engine's time scale, set at once or tweened on real time (so a tween towards or
// away from 0 still runs while the game stands still). At most one time tween runs per engine:
// every call kills it first. What it keeps of the tween is the engine's (Engine::State).
class TimeManager {
public:
    static void SetTime(float timeScale);
    static void SetTime(float timeScale, float duration, Platform::Ease easing);
    // The running time tween, if any.
    static bool IsTweening();

private:
    static void KillTween();
};

}  // namespace Zo::Utility
