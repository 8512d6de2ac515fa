#pragma once
#include <functional>
#include <vector>

namespace Zo::Utility {

// Id-based one-shot delays on the game clock, checked once per frame. A cancelled id is consumed
// when its delay expires; an id cancelled after its delay has run stays cancelled for good and is
// never handed out again.
class Delayer {
public:
    // Runs `action` once the game clock has advanced by `duration`. The first check happens here,
    // so a duration of 0 or less runs the action before Delay returns.
    static int Delay(float duration, std::function<void()> action);
    static void CancelDelay(int delayId);

    static bool IsCancelled(int delayId);
    // The current engine's cancelled ids (none without an engine): each engine keeps its own.
    static const std::vector<int>& CancelledDelays();

private:
    // True when the delay ran its action or consumed its cancellation.
    static bool Expire(int delayId, const std::function<void()>& action);
};

}  // namespace Zo::Utility
