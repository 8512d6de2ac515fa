#include "core/utility/Delayer.h"

#include <algorithm>
#include <climits>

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

struct CancelledIds {
    std::vector<int> ids;
};

// Ids come from a stream of their own: menus and effects start delays as often as they are shown,
// and a draw from the race's source would move the race with them.
struct DelayIds {
    Platform::Random random{0x44656c61u};
};

// Without an engine nothing waits, so nothing can be cancelled.
std::vector<int>* Cancelled() {
    return Platform::Engine::HasCurrent() ? &Platform::Engine::Current().State<CancelledIds>().ids : nullptr;
}

Platform::Random& IdRandom() {
    static Platform::Random withoutEngine{0x44656c61u};
    return Platform::Engine::HasCurrent() ? Platform::Engine::Current().State<DelayIds>().random : withoutEngine;
}

}  // namespace

const std::vector<int>& Delayer::CancelledDelays() {
    static const std::vector<int> none;
    const std::vector<int>* ids = Cancelled();
    return ids ? *ids : none;
}

bool Delayer::IsCancelled(int delayId) {
    const std::vector<int>& ids = CancelledDelays();
    return std::find(ids.begin(), ids.end(), delayId) != ids.end();
}

bool Delayer::Expire(int delayId, const std::function<void()>& action) {
    if (std::vector<int>* ids = Cancelled()) {
        if (auto it = std::find(ids->begin(), ids->end(), delayId); it != ids->end()) {
            ids->erase(it);
            return true;
        }
    }
    if (action) action();
    return true;
}

int Delayer::Delay(float duration, std::function<void()> action) {
    int id = 0;
    do {
        id = IdRandom().Range(0, INT_MAX);  // 0 .. 2147483646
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
    if (std::vector<int>* ids = Cancelled(); ids && !IsCancelled(delayId)) ids->push_back(delayId);
}

}  // namespace Zo::Utility
