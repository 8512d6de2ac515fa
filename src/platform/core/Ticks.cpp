/*
 * Keeps per-frame, per-fixed-step and timed callbacks and calls them in subscription order. Add
 * stores each callback in a slot map entry, opens a connection keyed by the entry's id and lists
 * that id under its kind. The engine's phase calls go through Run, which walks one kind's list.
 * Ending a subscription only clears its alive flag; Run erases dead entries after its walk, so no
 * entry goes away while callbacks run.
 */
#include "platform/core/Ticks.h"

#include "platform/core/Engine.h"

namespace Platform {

TickSystem::TickSystem() {
    for (auto& o : order) o.reserve(64);
}

namespace {
// Packs an id into the connection key and back: generation 2, index 5 gives 0x0000000200000005.
// Since the generation is part of the key, a key from an erased entry finds nothing once its slot
// is reused.
uint64_t KeyOf(SlotId id) { return (static_cast<uint64_t>(id.generation) << 32) | id.index; }
SlotId IdOf(uint64_t key) { return SlotId{static_cast<uint32_t>(key), static_cast<uint32_t>(key >> 32)}; }
}  // namespace

TickSystem::~TickSystem() {
    // Handles still held elsewhere read as ended from now on.
    if (ConnectionTable* table = ConnectionTable::CurrentOrNull())
        slots.ForEach([table](SlotId, Slot& s) {
            if (s.alive) table->Close(s.connection);
        });
}

Connection TickSystem::Add(Kind kind, Callback<> fn, float period, int count, TimeKind time) {
    SlotId id = slots.Insert();
    Slot& s = *slots.Get(id);
    s.fn = std::move(fn.fn);
    s.owner = fn.owner;
    s.kind = kind;
    s.time = time;
    s.period = period;
    s.remaining = count;
    s.alive = true;
    const Clock& c = Engine::Current().GetClock();
    // Only the Timer kind reads this due time; it counts from the clock that the subscription
    // chose.
    s.next = (time == TimeKind::Game ? c.time : c.unscaledTime) + static_cast<double>(period);
    s.connection = Engine::Current().Connections().Open(this, KeyOf(id), fn.owner);
    order[static_cast<size_t>(kind)].push_back(id);
    ++active;
    return s.connection;
}

Connection TickSystem::EveryUpdate(Callback<> fn) { return Add(Kind::Update, std::move(fn), 0, -1, TimeKind::Game); }
Connection TickSystem::EveryFixedUpdate(Callback<> fn) { return Add(Kind::Fixed, std::move(fn), 0, -1, TimeKind::Game); }
Connection TickSystem::EveryLateUpdate(Callback<> fn) { return Add(Kind::Late, std::move(fn), 0, -1, TimeKind::Game); }
Connection TickSystem::Timer(float seconds, Callback<> fn, TimeKind kind) {
    return Add(Kind::Timer, std::move(fn), seconds, 1, kind);
}
Connection TickSystem::Interval(float period, Callback<> fn, int count, TimeKind kind) {
    // A period of 0 is due again on every RunUpdate.
    if (period <= 0) period = 0;
    return Add(Kind::Timer, std::move(fn), period, count, kind);
}
Connection TickSystem::NextFixedStep(Callback<> fn) { return Add(Kind::AfterFixed, std::move(fn), 0, 1, TimeKind::Game); }

void TickSystem::Disconnected(uint64_t key) {
    Slot* s = slots.Get(IdOf(key));
    if (!s || !s->alive) return;
    s->alive = false;
    --active;
    // The function is released when the slot is swept, not now: it may be the one running.
}

// The flag drops before Close, so a call back into Disconnected returns early and active is
// decremented once.
void TickSystem::End(Slot& s) {
    if (!s.alive) return;
    s.alive = false;
    --active;
    Engine::Current().Connections().Close(s.connection);
}

void TickSystem::Run(Kind kind) {
    auto& list = order[static_cast<size_t>(kind)];
    const Clock& c = Engine::Current().GetClock();
    size_t n = list.size();  // subscriptions made during the run start next time
    bool sweep = false;
    for (size_t i = 0; i < n; ++i) {
        // Copied by value, since a callback that subscribes may reallocate the list.
        const SlotId id = list[i];
        Slot& s = *slots.Get(id);  // listed entries stay in the map until swept below
        if (!s.alive) {
            sweep = true;
            continue;
        }
        if (!OwnerAlive(s.owner)) {
            // Its owner is gone: it ends without being called.
            End(s);
            sweep = true;
            continue;
        }
        if (kind == Kind::Timer) {
            double now = s.time == TimeKind::Game ? c.time : c.unscaledTime;
            if (now + 1e-6 < s.next) continue;
            // Stepping from the due time keeps the rhythm: period 0.5, due 1.0, run at 1.1 gives
            // 1.5. If that is already past, as at 2.3, the missed firings are dropped and the next
            // is 2.8.
            s.next += s.period;
            if (s.next <= now) s.next = now + s.period;
            // A count of 0 or below never gets in here, so it repeats without limit.
            if (s.remaining > 0 && --s.remaining == 0) {
                // Last firing: the subscription is over before its callback runs.
                auto fn = std::move(s.fn);
                End(s);
                sweep = true;
                fn();
                continue;
            }
        } else if (kind == Kind::AfterFixed) {
            auto fn = std::move(s.fn);
            End(s);
            sweep = true;
            fn();
            continue;
        }
        s.fn();
        // An entry that a later callback ends after its own turn is noticed on the next run.
        if (!s.alive) sweep = true;
    }
    if (!sweep) return;
    size_t w = 0;
    // Goes over the whole list, not just the first n, so subscriptions added during the run are
    // kept, in order.
    for (size_t r = 0; r < list.size(); ++r) {
        const SlotId id = list[r];
        if (slots.Get(id)->alive) list[w++] = id;
        else slots.Erase(id);
    }
    list.resize(w);
}

// Timers go second: a zero-second timer made by an update callback fires in the same call.
void TickSystem::RunUpdate() {
    Run(Kind::Update);
    Run(Kind::Timer);
}
void TickSystem::RunFixedUpdate() { Run(Kind::Fixed); }
void TickSystem::RunLateUpdate() { Run(Kind::Late); }
void TickSystem::AfterFixedStep() { Run(Kind::AfterFixed); }

namespace Ticks {
Connection EveryUpdate(Callback<> fn) { return Engine::Current().Ticks().EveryUpdate(std::move(fn)); }
Connection EveryFixedUpdate(Callback<> fn) { return Engine::Current().Ticks().EveryFixedUpdate(std::move(fn)); }
Connection EveryLateUpdate(Callback<> fn) { return Engine::Current().Ticks().EveryLateUpdate(std::move(fn)); }
Connection Timer(float seconds, Callback<> fn, TimeKind kind) {
    return Engine::Current().Ticks().Timer(seconds, std::move(fn), kind);
}
Connection Interval(float period, Callback<> fn, int count, TimeKind kind) {
    return Engine::Current().Ticks().Interval(period, std::move(fn), count, kind);
}
Connection NextFixedStep(Callback<> fn) { return Engine::Current().Ticks().NextFixedStep(std::move(fn)); }
}  // namespace Ticks

}  // namespace Platform
