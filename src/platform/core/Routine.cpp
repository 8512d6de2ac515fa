/*
 * Runs coroutines in steps. Each co_await that suspends stores a RoutineWait in the promise of the
 * waiting coroutine, and Run tests that record with WaitOver and resumes the routine once the wait
 * is over. Start moves the coroutine handle into a slot, which owns it until Free destroys it, and
 * opens a connection whose key leads back to that slot. A routine is ended by Kill, which leaves
 * the destroying to Step while the routine is still executing.
 */
#include "platform/core/Routine.h"

#include <exception>

#include "platform/core/BlockHeap.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace Platform {

namespace {
BlockHeap& FrameHeap() {
    // Never destroyed: a routine held by a static may end after every destructor ran.
    static BlockHeap* heap = new BlockHeap(std::size_t(256) << 10);
    return *heap;
}
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) { return FrameHeap().Allocate(size); }
void Routine::promise_type::operator delete(void* p) noexcept { FrameHeap().Free(p); }

// The exception stops here and resume() returns normally, so a parent awaiting this routine
// continues as if it had ended. The rethrow recovers the exception's type.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log(std::string("Routine stopped by an error: ") + e.what());
    } catch (...) {
        Log("Routine stopped by an unknown error");
    }
    finished = true;
}

namespace {
const Clock& ClockNow() { return Engine::Current().GetClock(); }

// Drives a routine waiting on a child: the child steps when its own wait is over.
bool ChildFinished(std::coroutine_handle<Routine::promise_type> h, bool fixedPhase);

bool WaitOver(const RoutineWait& w, bool fixedPhase) {
    const Clock& c = ClockNow();
    // In the frame phase a wait taken in frame 10 is not over before frame 11. Child waits skip
    // this test because the child's own wait is tested instead; the fixed phase skips it so a
    // routine can go on at the next fixed step within the same frame.
    if (!fixedPhase && w.kind != RoutineWait::Kind::Child && c.frameCount <= w.frame) return false;
    switch (w.kind) {
        case RoutineWait::Kind::NextFrame: return !fixedPhase;
        // The tolerance absorbs rounding: WaitSeconds{0.5f} at time 2.0 gives an until of 2.5, and
        // a clock at 2.4999995 already counts.
        case RoutineWait::Kind::GameSeconds: return !fixedPhase && c.time + 1e-6 >= w.until;
        case RoutineWait::Kind::RealSeconds: return !fixedPhase && c.unscaledTime + 1e-6 >= w.until;
        case RoutineWait::Kind::Until: return !fixedPhase && w.condition && w.condition();
        case RoutineWait::Kind::FixedStep: return fixedPhase;
        case RoutineWait::Kind::Child:
            return ChildFinished(std::coroutine_handle<Routine::promise_type>::from_address(w.child.address()),
                                 fixedPhase);
    }
    return false;
}

bool ChildFinished(std::coroutine_handle<Routine::promise_type> h, bool fixedPhase) {
    auto& p = h.promise();
    if (p.finished) return true;
    // With nested children the recursion reaches the innermost one first; when that ends, its
    // parent resumes in the same pass.
    if (WaitOver(p.wait, fixedPhase)) h.resume();
    return p.finished;
}
}  // namespace

bool Routine::await_suspend(std::coroutine_handle<promise_type> parent) {
    // Returning false lets the parent run on without suspending: for an empty routine here, and
    // below for a child that ended in its first step.
    if (!handle) return false;
    handle.resume();
    if (handle.promise().finished) return false;
    // The awaited Routine object still owns the child; the wait only borrows its handle.
    parent.promise().wait = RoutineWait{RoutineWait::Kind::Child, 0, {}, handle, ClockNow().frameCount};
    return true;
}

void NextFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    h.promise().wait = RoutineWait{RoutineWait::Kind::NextFrame, 0, {}, {}, ClockNow().frameCount};
}
void WaitSeconds::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    h.promise().wait = RoutineWait{RoutineWait::Kind::GameSeconds, ClockNow().time + static_cast<double>(seconds), {}, {}, ClockNow().frameCount};
}
void WaitRealSeconds::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    h.promise().wait = RoutineWait{RoutineWait::Kind::RealSeconds, ClockNow().unscaledTime + static_cast<double>(seconds), {}, {}, ClockNow().frameCount};
}
void WaitUntil::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
    h.promise().wait = RoutineWait{RoutineWait::Kind::Until, 0, std::move(condition), {}, ClockNow().frameCount};
}
void WaitFixedStep::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    h.promise().wait = RoutineWait{RoutineWait::Kind::FixedStep, 0, {}, {}, ClockNow().frameCount};
}

RoutineScheduler::~RoutineScheduler() {
    ConnectionTable* table = ConnectionTable::CurrentOrNull();
    slots.ForEach([table](SlotId, Slot& s) {
        if (table) table->Close(s.connection);
        if (s.handle) s.handle.destroy();
    });
}

Connection RoutineScheduler::Start(ObjectId owner, Routine routine) {
    auto h = routine.Release();
    if (!h) return {};
    SlotId id = slots.Insert(Slot{h, owner, {}, true, false});
    // Generation 3 and index 5 pack to 0x0000000300000005; Disconnected splits the key the same
    // way.
    const uint64_t key = (static_cast<uint64_t>(id.generation) << 32) | id.index;
    const Connection c = Engine::Current().Connections().Open(this, key, owner);
    // The connection must be in the slot before Step, since a routine that ends in its first step
    // is killed there and Kill closes it.
    slots.At(id.index).connection = c;
    order.push_back(id.index);
    // A routine runs up to its first wait at once, inside the call that starts it.
    Step(id.index);
    return c;
}

// Destroys a suspended routine and frees its slot.
void RoutineScheduler::Free(uint32_t index) {
    Slot& s = slots.At(index);
    if (s.handle) s.handle.destroy();
    s.handle = {};
    slots.Erase(slots.IdAt(index));
}

void RoutineScheduler::Step(uint32_t index) {
    Slot& s = slots.At(index);
    if (!s.alive || s.resuming) return;
    s.resuming = true;
    auto h = s.handle;
    h.resume();
    s.resuming = false;
    if (!s.alive) {
        // Stopped from inside its own step: it is suspended now, so it can go.
        Free(index);
    } else if (h.promise().finished) {
        Kill(index);
    }
}

void RoutineScheduler::Kill(uint32_t index) {
    Slot& s = slots.At(index);
    if (!s.alive) return;
    // Cleared before the connection closes, so a Disconnected call arriving from Close finds
    // nothing left to do.
    s.alive = false;
    Engine::Current().Connections().Close(s.connection);
    if (s.resuming) return;  // destroyed once it has suspended again (see Step and Run)
    Free(index);
}

void RoutineScheduler::StopAll(ObjectId owner) {
    slots.ForEach([&](SlotId id, Slot& s) {
        if (s.alive && s.owner == owner) Kill(id.index);
    });
}

void RoutineScheduler::Disconnected(uint64_t key) {
    const SlotId id{static_cast<uint32_t>(key), static_cast<uint32_t>(key >> 32)};
    if (slots.Contains(id)) Kill(id.index);
}

size_t RoutineScheduler::RunningCount() const {
    size_t n = 0;
    for (uint32_t i = 0; i < slots.SlotCount(); ++i) n += slots.At(i).alive ? 1 : 0;
    return n;
}

void RoutineScheduler::Run(bool fixedPhase) {
    // Routines started during this pass had their first step in Start and are first tested in the
    // next pass.
    size_t n = order.size();
    bool sweep = false;
    for (size_t i = 0; i < n; ++i) {
        uint32_t idx = order[i];
        Slot& s = slots.At(idx);
        if (!s.alive) {
            // Killed while it was running: destroy it now that it is suspended.
            if (s.handle && !s.resuming) Free(idx);
            sweep = true;
            continue;
        }
        if (WaitOver(s.handle.promise().wait, fixedPhase)) Step(idx);
        if (!s.alive) sweep = true;
    }
    if (!sweep) return;
    // Covers the current size, not n, so entries added during the pass are kept. If 7 has ended,
    // 4, 7, 2 becomes 4, 2.
    size_t w = 0;
    for (size_t r = 0; r < order.size(); ++r)
        if (slots.At(order[r]).alive) order[w++] = order[r];
    order.resize(w);
}

void RoutineScheduler::RunFrame() { Run(false); }
void RoutineScheduler::RunFixedStep() { Run(true); }

}  // namespace Platform
