#pragma once
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

namespace Zo::Utility {

// The global time scale, set at once or tweened on real time (so a tween towards or away from 0
// still runs while the game stands still). At most one time tween runs: every call kills it first.
class TimeManager {
public:
    static void SetTime(float timeScale);
    static void SetTime(float timeScale, float duration, Platform::Ease easing);
    // The running time tween, if any.
    static bool IsTweening();

private:
    static void KillTween();
    // Only read through the current tween manager's kill-by-target; the handle itself may belong
    // to a manager that is gone.
    static inline Platform::Tween timeTween;
    static inline bool tweening = false;
    static inline unsigned serial = 0;
};

}  // namespace Zo::Utility
