#include "core/utility/Delayer.h"

#include <algorithm>
#include <climits>

#include "core/utility/GameRandom.h"
#include "platform/core/Engine.h"
#include "platform/core/Routine.h"
#include "platform/core/Time.h"
#include "platform/devices/Random.h"

namespace Zo::Utility {

namespace {

Platform::Routine DelayRoutine(float end, std::function<void()> action, int id,
                               bool (*expire)(int, const std::function<void()>&)) {
    while (Platform::Time::GameTime() < end) co_await Platform::NextFrame{};
    expire(id, action);
}

}  // namespace

bool Delayer::IsCancelled(int delayId) {
    return std::find(cancelledDelays.begin(), cancelledDelays.end(), delayId) != cancelledDelays.end();
}

bool Delayer::Expire(int delayId, const std::function<void()>& action) {
    auto it = std::find(cancelledDelays.begin(), cancelledDelays.end(), delayId);
    if (it != cancelledDelays.end()) {
        cancelledDelays.erase(it);
        return true;
    }
    if (action) action();
    return true;
}

int Delayer::Delay(float duration, std::function<void()> action) {
    int id = 0;
    do {
        id = GameRandom().Range(0, INT_MAX);  // 0 .. 2147483646
    } while (IsCancelled(id));

    // Without a running engine there is no clock to wait on: only immediate delays can run.
    if (!Platform::Engine::HasCurrent()) {
        if (duration <= 0) Expire(id, action);
        return id;
    }
    const float end = Platform::Time::GameTime() + duration;
    Platform::Engine::Current().Routines().Start(Platform::ObjectId{},
                                                 DelayRoutine(end, std::move(action), id, &Delayer::Expire));
    return id;
}

void Delayer::CancelDelay(int delayId) {
    if (!IsCancelled(delayId)) cancelledDelays.push_back(delayId);
}

}  // namespace Zo::Utility
