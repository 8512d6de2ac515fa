#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Disposable.h"
#include "platform/core/SlotMap.h"

namespace Platform {

enum class TimeKind : uint8_t { Game, Real };

// Reactive ticks and timers: per-frame and per-fixed-step callbacks, one-shot and repeating
// timers. Each returns a Disposable; bind it to an object with AddTo to end it with the object.
class TickSystem final : public DisposableSource {
public:
    TickSystem();
    Disposable EveryUpdate(std::function<void()> fn);
    Disposable EveryFixedUpdate(std::function<void()> fn);
    Disposable EveryLateUpdate(std::function<void()> fn);
    // Runs once, on the first frame at least `seconds` after now.
    Disposable Timer(float seconds, std::function<void()> fn, TimeKind kind = TimeKind::Game);
    // Runs every `period` seconds (first after one period), at most once per frame;
    // `count` > 0 limits the number of firings.
    Disposable Interval(float period, std::function<void()> fn, int count = -1,
                        TimeKind kind = TimeKind::Game);
    // One-shot after the next fixed step.
    Disposable NextFixedStep(std::function<void()> fn);

    void RunUpdate();
    void RunFixedUpdate();
    void RunLateUpdate();
    void AfterFixedStep();
    size_t ActiveCount() const { return active; }

    void Dispose(uint32_t index, uint32_t generation) override;
    bool IsActive(uint32_t index, uint32_t generation) const override;

private:
    enum class Kind : uint8_t { Update, Fixed, Late, Timer, AfterFixed };
    struct Slot {
        std::function<void()> fn;
        double next = 0;
        float period = 0;
        int remaining = -1;
        Kind kind = Kind::Update;
        TimeKind time = TimeKind::Game;
        bool alive = false;
    };
    Disposable Add(Kind kind, std::function<void()> fn, float period, int count, TimeKind time);
    void Run(Kind kind);
    SlotMap<Slot> slots;
    std::vector<SlotId> order[5];  // subscriptions per kind, in subscription order
    size_t active = 0;
};

// Shorthands on the current engine.
namespace Ticks {
Disposable EveryUpdate(std::function<void()> fn);
Disposable EveryFixedUpdate(std::function<void()> fn);
Disposable EveryLateUpdate(std::function<void()> fn);
Disposable Timer(float seconds, std::function<void()> fn, TimeKind kind = TimeKind::Game);
Disposable Interval(float period, std::function<void()> fn, int count = -1, TimeKind kind = TimeKind::Game);
Disposable NextFixedStep(std::function<void()> fn);
}  // namespace Ticks

}  // namespace Platform
