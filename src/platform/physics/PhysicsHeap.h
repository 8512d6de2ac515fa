#pragma once

// The physics world's heap: Bullet's own allocations and the world's records. A freed block goes
// to a free list of its size and is handed out again, so a world that keeps losing and gaining
// bodies (a car parking, a respawn, a collider switched off and on) asks nobody for room. New
// blocks come from a reserve of address space taken once, at the first use (16 MB, of which the
// autoplay's runs cut about 5.5 MB: lastspot_allocs prints it), and from the system heap only when
// that is used up. Blocks
// are kept for the process's life: what is held is the most the physics ever had in use at once,
// per size.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Platform::PhysicsHeap {

void* Allocate(std::size_t size);
void Free(void* p) noexcept;

struct Counts {
    uint64_t fromSystem = 0;  // blocks the system heap was asked for
    uint64_t fromReserve = 0; // blocks cut from the reserve
    uint64_t reserveUsed = 0; // bytes of the reserve cut so far
    uint64_t reused = 0;      // blocks handed out again from a free list
    uint64_t inUse = 0;       // blocks handed out and not freed
};
Counts Tally();

// Whether freed blocks are reused: not under the address sanitizer, which is left to catch a
// block used after it was freed.
bool Recycles();

// A record of the physics world takes its room from this heap.
struct Pooled {
    static void* operator new(std::size_t size) { return Allocate(size); }
    static void operator delete(void* p) noexcept { Free(p); }
};

// A list of the physics world's own, on this heap.
template <class T>
struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <class U>
    Allocator(const Allocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t) noexcept { Free(p); }
    template <class U>
    bool operator==(const Allocator<U>&) const { return true; }
};
template <class T>
using Vector = std::vector<T, Allocator<T>>;

}  // namespace Platform::PhysicsHeap
