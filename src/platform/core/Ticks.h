#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Connection.h"
#include "platform/core/SlotMap.h"

namespace Platform {

enum class TimeKind : uint8_t { Game, Real };

// Reactive ticks and timers: per-frame and per-fixed-step callbacks, one-shot and repeating
// timers. Each is a connection: tie it to an owner ({this, &T::Method}) to end it with the owner,
// add it to an object with AddTo to end it with the object. A tick ended while ticks run is not
// called again, not even later in the same run.
class TickSystem final : public ConnectionSource {
public:
    TickSystem();
    ~TickSystem();
    Connection EveryUpdate(Callback<> fn);
    Connection EveryFixedUpdate(Callback<> fn);
    Connection EveryLateUpdate(Callback<> fn);
    // Runs once, on the first frame at least `seconds` after now.
    Connection Timer(float seconds, Callback<> fn, TimeKind kind = TimeKind::Game);
    // Runs every `period` seconds (first after one period), at most once per frame;
    // `count` > 0 limits the number of firings.
    Connection Interval(float period, Callback<> fn, int count = -1, TimeKind kind = TimeKind::Game);
    // One-shot after the next fixed step.
    Connection NextFixedStep(Callback<> fn);

    void RunUpdate();
    void RunFixedUpdate();
    void RunLateUpdate();
    void AfterFixedStep();
    size_t ActiveCount() const { return active; }

    void Disconnected(uint64_t key) override;

private:
    enum class Kind : uint8_t { Update, Fixed, Late, Timer, AfterFixed };
    struct Slot {
        std::function<void()> fn;
        Connection connection;
        ObjectId owner;
        double next = 0;
        float period = 0;
        int remaining = -1;
        Kind kind = Kind::Update;
        TimeKind time = TimeKind::Game;
        bool alive = false;
    };
    Connection Add(Kind kind, Callback<> fn, float period, int count, TimeKind time);
    // Ends a subscription from inside: it is not called again, and its function goes at the sweep.
    void End(Slot& s);
    void Run(Kind kind);
    SlotMap<Slot> slots;
    std::vector<SlotId> order[5];  // subscriptions per kind, in subscription order
    size_t active = 0;
};

// Shorthands on the current engine.
namespace Ticks {
Connection EveryUpdate(Callback<> fn);
Connection EveryFixedUpdate(Callback<> fn);
Connection EveryLateUpdate(Callback<> fn);
Connection Timer(float seconds, Callback<> fn, TimeKind kind = TimeKind::Game);
Connection Interval(float period, Callback<> fn, int count = -1, TimeKind kind = TimeKind::Game);
Connection NextFixedStep(Callback<> fn);
}  // namespace Ticks

}  // namespace Platform
