#include "platform/core/BlockHeap.h"

#include <new>

namespace Platform {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool recycle = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool recycle = false;
#else
constexpr bool recycle = true;
#endif
#else
constexpr bool recycle = true;
#endif

// Each block carries a header of one alignment unit in front, naming its size class, so that the
// block after it keeps the system heap's alignment.
constexpr std::size_t Header = alignof(std::max_align_t);
constexpr std::size_t SmallStep = 16;
constexpr std::size_t SmallLimit = 512;
constexpr int SmallClasses = int(SmallLimit / SmallStep);
static_assert(SmallClasses == 32);
constexpr std::size_t LargestFromReserve = (std::size_t(256) << 10) + Header;

int ClassOf(std::size_t size) {
    if (size <= SmallLimit) return size == 0 ? 0 : int((size - 1) / SmallStep);
    int c = SmallClasses;
    std::size_t room = SmallLimit * 2;
    while (room < size && c < BlockHeap::Classes - 1) {
        room *= 2;
        ++c;
    }
    return room >= size ? c : -1;
}

std::size_t RoomOf(int c) {
    if (c < SmallClasses) return std::size_t(c + 1) * SmallStep;
    return (SmallLimit * 2) << (c - SmallClasses);
}

}  // namespace

BlockHeap::BlockHeap(std::size_t bytes) : reserveBytes(recycle ? bytes : 0) {
    if (reserveBytes) reserve = static_cast<char*>(::operator new(reserveBytes));
}

bool BlockHeap::Recycles() { return recycle; }

void* BlockHeap::Allocate(std::size_t size) {
    const int c = ClassOf(size);
    if (c < 0) throw std::bad_alloc();
    const std::size_t room = RoomOf(c) + Header;
    {
        std::lock_guard<std::mutex> guard(lock);
        ++counts.inUse;
        if (FreeBlock* b = free[c]) {
            free[c] = b->next;
            ++counts.reused;
            return b;
        }
        // Large blocks (a world's manifold pools, made once with it) come from the system heap:
        // the reserve is kept for the many small ones that come and go.
        if (room <= LargestFromReserve && reserveBytes - counts.reserveUsed >= room) {
            char* raw = reserve + counts.reserveUsed;
            counts.reserveUsed += room;
            ++counts.fromReserve;
            *reinterpret_cast<int*>(raw) = c;
            return raw + Header;
        }
        ++counts.fromSystem;
    }
    char* raw = static_cast<char*>(::operator new(room));
    *reinterpret_cast<int*>(raw) = c;
    return raw + Header;
}

void BlockHeap::Free(void* p) noexcept {
    if (!p) return;
    char* raw = static_cast<char*>(p) - Header;
    const int c = *reinterpret_cast<int*>(raw);
    std::lock_guard<std::mutex> guard(lock);
    --counts.inUse;
    if (!recycle) {
        ::operator delete(raw);
        return;
    }
    // A block from the reserve or from the system heap alike goes to its list.
    auto* b = static_cast<FreeBlock*>(p);
    b->next = free[c];
    free[c] = b;
}

BlockHeap::Counts BlockHeap::Tally() {
    std::lock_guard<std::mutex> guard(lock);
    return counts;
}

}  // namespace Platform
