/*
 * Counts the calls and requested bytes of the program's operator new, and can print the call
 * stacks of a set number of them. The throwing operators reach Allocate through AllocateOrThrow's
 * retry loop, the nothrow ones directly. The totals are atomics shared by all threads; freeing
 * leaves them alone, so a caller measures by subtracting two readings.
 */
#include "AllocCounter.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::uint64_t> allocationCount{0};
std::atomic<std::uint64_t> allocatedBytes{0};
std::atomic<long> traceRemaining{0};
// Per thread, so one thread's trace does not suppress another's.
thread_local bool tracing = false;

// backtrace() itself may allocate the first time (it loads the unwinder): not traced again.
void Trace(std::size_t size) {
    if (tracing) return;
    tracing = true;
    void* frames[32];
    const int n = backtrace(frames, 32);
    // The text is built on the stack and goes straight to the descriptor, since heap use here
    // would come back into Allocate.
    char header[64];
    const int len = std::snprintf(header, sizeof header, "allocation of %zu bytes:\n", size);
    if (len > 0) (void)!write(STDERR_FILENO, header, static_cast<std::size_t>(len));
    backtrace_symbols_fd(frames, n, STDERR_FILENO);
    (void)!write(STDERR_FILENO, "\n", 1);
    tracing = false;
}

void* Allocate(std::size_t size, std::size_t alignment) {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    allocatedBytes.fetch_add(size, std::memory_order_relaxed);
    // While disarmed this costs one load. The value before the subtraction decides: with 1 left
    // and two threads past the load, one gets 1 and traces, the other gets 0 and skips, leaving
    // -1.
    if (traceRemaining.load(std::memory_order_relaxed) > 0 && !tracing &&
        traceRemaining.fetch_sub(1, std::memory_order_relaxed) > 0)
        Trace(size);
    // malloc(0) may return null, which would pass for failure.
    if (size == 0) size = 1;
    // Plain new passes alignment 0 and ends here. Otherwise the size is rounded up: 40 bytes at
    // alignment 32 become 71 / 32 * 32 = 64.
    if (alignment <= alignof(std::max_align_t)) return std::malloc(size);
    // aligned_alloc wants the size to be a multiple of the alignment.
    return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}

void* AllocateOrThrow(std::size_t size, std::size_t alignment) {
    for (;;) {
        // Repeats until memory is found, no handler is installed or the handler itself throws.
        if (void* p = Allocate(size, alignment)) return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

}  // namespace

namespace Bench {

AllocTotals AllocTotalsNow() {
    return {allocationCount.load(std::memory_order_relaxed), allocatedBytes.load(std::memory_order_relaxed)};
}

long SetAllocTrace(long count) {
    const long left = traceRemaining.exchange(count, std::memory_order_relaxed);
    // Racing threads can push the count below zero, which means none left.
    return left > 0 ? left : 0;
}

}  // namespace Bench

// The replaceable global allocation functions, all routed through the counter.
void* operator new(std::size_t size) { return AllocateOrThrow(size, 0); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size, 0); }
void* operator new(std::size_t size, std::align_val_t al) { return AllocateOrThrow(size, static_cast<std::size_t>(al)); }
void* operator new[](std::size_t size, std::align_val_t al) { return AllocateOrThrow(size, static_cast<std::size_t>(al)); }
// Failure gives null at once, without calling the new handler.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, 0); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, 0); }
void* operator new(std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept {
    return Allocate(size, static_cast<std::size_t>(al));
}
void* operator new[](std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept {
    return Allocate(size, static_cast<std::size_t>(al));
}

// free takes memory from both malloc and aligned_alloc, so the deletes ignore size and alignment.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
