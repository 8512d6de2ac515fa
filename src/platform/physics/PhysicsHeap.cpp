#include "platform/physics/PhysicsHeap.h"

#include <mutex>
#include <new>

namespace Platform::PhysicsHeap {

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
constexpr std::size_t SmallLimit = 512;                        // classes of 16, 32, ... 512 bytes
constexpr int SmallClasses = int(SmallLimit / SmallStep);      // 32
constexpr int LargeClasses = 22;                               // 1 KB, 2 KB, ... 2 GB
constexpr int Classes = SmallClasses + LargeClasses;

struct FreeBlock {
    FreeBlock* next;
};

// The reserve: one block of address space taken at the first use, handed out front to back as
// the lists run dry. Pages the physics never reaches are never touched.
constexpr std::size_t ReserveBytes = std::size_t(16) << 20;

struct Heap {
    std::mutex lock;
    FreeBlock* free[Classes] = {};
    char* reserve = nullptr;
    std::size_t reserveUsed = 0;
    Counts counts;
};

Heap& TheHeap() {
    // Never destroyed: Bullet objects owned by statics may be freed after every destructor ran.
    static Heap* heap = [] {
        auto* h = new Heap;
        if (recycle) h->reserve = static_cast<char*>(::operator new(ReserveBytes));
        return h;
    }();
    return *heap;
}

int ClassOf(std::size_t size) {
    if (size <= SmallLimit) return size == 0 ? 0 : int((size - 1) / SmallStep);
    int c = SmallClasses;
    std::size_t room = SmallLimit * 2;
    while (room < size && c < Classes - 1) {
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

bool Recycles() { return recycle; }

void* Allocate(std::size_t size) {
    Heap& h = TheHeap();
    const int c = ClassOf(size);
    if (c < 0) throw std::bad_alloc();
    {
        std::lock_guard<std::mutex> guard(h.lock);
        ++h.counts.inUse;
        if (FreeBlock* b = h.free[c]) {
            h.free[c] = b->next;
            ++h.counts.reused;
            return b;
        }
        const std::size_t room = RoomOf(c) + Header;
        if (recycle && h.reserve && ReserveBytes - h.reserveUsed >= room) {
            char* raw = h.reserve + h.reserveUsed;
            h.reserveUsed += room;
            h.counts.reserveUsed = h.reserveUsed;
            ++h.counts.fromReserve;
            *reinterpret_cast<int*>(raw) = c;
            return raw + Header;
        }
        ++h.counts.fromSystem;
    }
    char* raw = static_cast<char*>(::operator new(RoomOf(c) + Header));
    *reinterpret_cast<int*>(raw) = c;
    return raw + Header;
}

void Free(void* p) noexcept {
    if (!p) return;
    Heap& h = TheHeap();
    char* raw = static_cast<char*>(p) - Header;
    const int c = *reinterpret_cast<int*>(raw);
    std::lock_guard<std::mutex> guard(h.lock);
    --h.counts.inUse;
    if (!recycle) {
        ::operator delete(raw);
        return;
    }
    // A block from the reserve or from the system heap alike goes to its list.
    auto* b = static_cast<FreeBlock*>(p);
    b->next = h.free[c];
    h.free[c] = b;
}

Counts Tally() {
    Heap& h = TheHeap();
    std::lock_guard<std::mutex> guard(h.lock);
    return h.counts;
}

}  // namespace Platform::PhysicsHeap
