#include "platform/core/Ticks.h"

#include "platform/core/Engine.h"

namespace Platform {

TickSystem::TickSystem() {
    for (auto& o : order) o.reserve(64);
}

Disposable TickSystem::Add(Kind kind, std::function<void()> fn, float period, int count, TimeKind time) {
    SlotId id = slots.Insert();
    Slot& s = *slots.Get(id);
    s.fn = std::move(fn);
    s.kind = kind;
    s.time = time;
    s.period = period;
    s.remaining = count;
    s.alive = true;
    const Clock& c = Engine::Current().GetClock();
    s.next = (time == TimeKind::Game ? c.time : c.unscaledTime) + static_cast<double>(period);
    order[static_cast<size_t>(kind)].push_back(id);
    ++active;
    return Disposable{DisposableKind::Tick, id.index, id.generation};
}

Disposable TickSystem::EveryUpdate(std::function<void()> fn) { return Add(Kind::Update, std::move(fn), 0, -1, TimeKind::Game); }
Disposable TickSystem::EveryFixedUpdate(std::function<void()> fn) { return Add(Kind::Fixed, std::move(fn), 0, -1, TimeKind::Game); }
Disposable TickSystem::EveryLateUpdate(std::function<void()> fn) { return Add(Kind::Late, std::move(fn), 0, -1, TimeKind::Game); }
Disposable TickSystem::Timer(float seconds, std::function<void()> fn, TimeKind kind) {
    return Add(Kind::Timer, std::move(fn), seconds, 1, kind);
}
Disposable TickSystem::Interval(float period, std::function<void()> fn, int count, TimeKind kind) {
    if (period <= 0) period = 0;
    return Add(Kind::Timer, std::move(fn), period, count, kind);
}
Disposable TickSystem::NextFixedStep(std::function<void()> fn) { return Add(Kind::AfterFixed, std::move(fn), 0, 1, TimeKind::Game); }

void TickSystem::Dispose(uint32_t index, uint32_t generation) {
    Slot* s = slots.Get(SlotId{index, generation});
    if (!s || !s->alive) return;
    s->alive = false;
    --active;
    // The function is released when the slot is swept, not now: it may be the one running.
}

bool TickSystem::IsActive(uint32_t index, uint32_t generation) const {
    const Slot* s = slots.Get(SlotId{index, generation});
    return s && s->alive;
}

void TickSystem::Run(Kind kind) {
    auto& list = order[static_cast<size_t>(kind)];
    const Clock& c = Engine::Current().GetClock();
    size_t n = list.size();  // subscriptions made during the run start next time
    bool sweep = false;
    for (size_t i = 0; i < n; ++i) {
        const SlotId id = list[i];
        Slot& s = *slots.Get(id);  // listed entries stay in the map until swept below
        if (!s.alive) {
            sweep = true;
            continue;
        }
        if (kind == Kind::Timer) {
            double now = s.time == TimeKind::Game ? c.time : c.unscaledTime;
            if (now + 1e-6 < s.next) continue;
            s.next += s.period;
            if (s.next <= now) s.next = now + s.period;
            if (s.remaining > 0 && --s.remaining == 0) {
                // Last firing: the subscription is over before its callback runs.
                auto fn = std::move(s.fn);
                Dispose(id.index, id.generation);
                sweep = true;
                fn();
                continue;
            }
        } else if (kind == Kind::AfterFixed) {
            auto fn = std::move(s.fn);
            Dispose(id.index, id.generation);
            sweep = true;
            fn();
            continue;
        }
        s.fn();
        if (!s.alive) sweep = true;
    }
    if (!sweep) return;
    size_t w = 0;
    for (size_t r = 0; r < list.size(); ++r) {
        const SlotId id = list[r];
        if (slots.Get(id)->alive) list[w++] = id;
        else slots.Erase(id);
    }
    list.resize(w);
}

void TickSystem::RunUpdate() {
    Run(Kind::Update);
    Run(Kind::Timer);
}
void TickSystem::RunFixedUpdate() { Run(Kind::Fixed); }
void TickSystem::RunLateUpdate() { Run(Kind::Late); }
void TickSystem::AfterFixedStep() { Run(Kind::AfterFixed); }

namespace Ticks {
Disposable EveryUpdate(std::function<void()> fn) { return Engine::Current().Ticks().EveryUpdate(std::move(fn)); }
Disposable EveryFixedUpdate(std::function<void()> fn) { return Engine::Current().Ticks().EveryFixedUpdate(std::move(fn)); }
Disposable EveryLateUpdate(std::function<void()> fn) { return Engine::Current().Ticks().EveryLateUpdate(std::move(fn)); }
Disposable Timer(float seconds, std::function<void()> fn, TimeKind kind) {
    return Engine::Current().Ticks().Timer(seconds, std::move(fn), kind);
}
Disposable Interval(float period, std::function<void()> fn, int count, TimeKind kind) {
    return Engine::Current().Ticks().Interval(period, std::move(fn), count, kind);
}
Disposable NextFixedStep(std::function<void()> fn) { return Engine::Current().Ticks().NextFixedStep(std::move(fn)); }
}  // namespace Ticks

}  // namespace Platform
