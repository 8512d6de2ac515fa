#pragma once

// A recycling heap for objects that come and go during play: a freed block goes to a free list of
// its size and is handed out again, and new blocks are cut from a reserve of address space taken
// once, at the first use, before the system heap is asked. A part that keeps making and dropping
// objects of a few sizes (the physics world's bodies and Bullet's objects, routine frames) thus
// runs without the system heap once it has met its largest crowd. Blocks are kept for the
// process's life; pages of the reserve that are never reached are never touched.
//
// Sizes up to 512 bytes go in classes of 16 bytes, larger ones in powers of two; blocks above
// 256 KB never come from the reserve (they are few, and made with what they serve). Under the address
// sanitizer every block goes back to the system heap, so that a use after free is still caught.
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace Platform {

class BlockHeap {
public:
    struct Counts {
        uint64_t fromSystem = 0;   // blocks the system heap was asked for
        uint64_t fromReserve = 0;  // blocks cut from the reserve
        uint64_t reserveUsed = 0;  // bytes of the reserve cut so far
        uint64_t reused = 0;       // blocks handed out again from a free list
        uint64_t inUse = 0;        // blocks handed out and not freed
    };

    explicit BlockHeap(std::size_t reserveBytes);
    BlockHeap(const BlockHeap&) = delete;
    BlockHeap& operator=(const BlockHeap&) = delete;

    void* Allocate(std::size_t size);
    void Free(void* p) noexcept;
    Counts Tally();

    // Whether freed blocks are reused (not under the address sanitizer).
    static bool Recycles();

    static constexpr int Classes = 32 + 22;  // 16 ... 512 bytes by 16, then 1 KB ... 2 GB

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    std::mutex lock;
    FreeBlock* free[Classes] = {};
    char* reserve = nullptr;
    std::size_t reserveBytes = 0;
    Counts counts;
};

}  // namespace Platform
