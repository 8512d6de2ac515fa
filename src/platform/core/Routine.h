#pragma once
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/Connection.h"
#include "platform/core/Object.h"
#include "platform/core/SlotMap.h"

namespace Platform {

// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind : uint8_t { NextFrame, GameSeconds, RealSeconds, Until, FixedStep, Child } kind =
        Kind::NextFrame;
    double until = 0;
    std::function<bool()> condition;
    std::coroutine_handle<> child;
    long frame = 0;  // the frame it suspended in: frame waits are over from the next one
};

// A frame routine: a C++20 coroutine that awaits frames, seconds or conditions.
//   Routine Blink() { while (true) { Toggle(); co_await WaitSeconds{0.5f}; } }
// Start it with Component::StartRoutine; it ends when its component is disabled or destroyed.
// A routine may co_await another Routine, which runs to its end first.
class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        bool finished = false;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept {
            finished = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception();
        // Frames come from a heap of their own that reuses them by size: a routine started during
        // a race (a panel's fade, a timer's wait) asks the system heap for nothing.
        static void* operator new(std::size_t size);
        static void operator delete(void* p) noexcept;
    };

    Routine() = default;
    explicit Routine(std::coroutine_handle<promise_type> h) : handle(h) {}
    Routine(Routine&& o) noexcept : handle(std::exchange(o.handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle = std::exchange(o.handle, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    // Awaiting a routine from another routine: the child runs (first step at once) and the parent
    // continues once it has finished.
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<promise_type> parent);
    void await_resume() const noexcept {}

    std::coroutine_handle<promise_type> Release() { return std::exchange(handle, {}); }

private:
    void Reset() {
        if (handle) handle.destroy();
        handle = {};
    }
    std::coroutine_handle<promise_type> handle;
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};
struct WaitRealSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h);
    void await_resume() const noexcept {}
};
struct WaitFixedStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};

// Runs routines on behalf of their owners. Resumed once per frame (and after each fixed step for
// routines waiting on one) in start order.
class RoutineScheduler final : public ConnectionSource {
public:
    ~RoutineScheduler();
    // The routine's connection is owned by `owner`.
    Connection Start(ObjectId owner, Routine routine);
    void StopAll(ObjectId owner);
    void RunFrame();
    void RunFixedStep();
    size_t RunningCount() const;

    void Disconnected(uint64_t key) override;

private:
    struct Slot {
        std::coroutine_handle<Routine::promise_type> handle;
        ObjectId owner;
        Connection connection;
        bool alive = false;
        bool resuming = false;
    };
    bool Ready(const RoutineWait& w, bool fixedPhase) const;
    void Step(uint32_t index);
    void Kill(uint32_t index);
    void Run(bool fixedPhase);
    void Free(uint32_t index);
    SlotMap<Slot> slots;
    // Slot indices in start order; entries of ended routines are swept after a run.
    std::vector<uint32_t> order;
};

}  // namespace Platform
