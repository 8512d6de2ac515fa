#pragma once

// The physics world's heap (a BlockHeap): Bullet's own allocations, the world's records and their
// lists. A world that keeps losing and gaining bodies (a car parking, a respawn, a collider
// switched off and on) runs on the blocks it freed. Its reserve is 1 MB of address space, of
// which the autoplay's runs cut about 0.4 MB (lastspot_allocs prints it); the collision pools
// made with the world (5 MB) come from the system heap.
#include <cstddef>
#include <vector>

#include "platform/core/BlockHeap.h"

namespace Platform::PhysicsHeap {

BlockHeap& Heap();
inline void* Allocate(std::size_t size) { return Heap().Allocate(size); }
inline void Free(void* p) noexcept { Heap().Free(p); }
inline BlockHeap::Counts Tally() { return Heap().Tally(); }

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
