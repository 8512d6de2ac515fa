#include "platform/core/BlockHeap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {
using Platform::BlockHeap;

// Every size gets room of its own: blocks filled to their last byte keep their contents while the
// others are filled, across the class edges, from the reserve and from the system heap alike.
TEST(BlockHeapTest, BlocksOfEverySizeHoldTheirWholeLength) {
    BlockHeap heap(8 << 10);
    const size_t sizes[] = {1, 15, 16, 17, 511, 512, 513, 1024, 1025, 4000, 70000, 1 << 20};
    std::vector<unsigned char*> blocks;
    for (size_t i = 0; i < std::size(sizes); ++i) {
        auto* p = static_cast<unsigned char*>(heap.Allocate(sizes[i]));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t), 0u) << sizes[i];
        std::memset(p, int(i + 1), sizes[i]);
        blocks.push_back(p);
    }
    for (size_t i = 0; i < std::size(sizes); ++i) {
        EXPECT_EQ(blocks[i][0], i + 1) << sizes[i];
        EXPECT_EQ(blocks[i][sizes[i] - 1], i + 1) << sizes[i];
    }
    EXPECT_EQ(heap.Tally().inUse, std::size(sizes));
    for (unsigned char* p : blocks) heap.Free(p);
    heap.Free(nullptr);
    EXPECT_EQ(heap.Tally().inUse, 0u);
}

TEST(BlockHeapTest, AFreedBlockServesTheNextRequestOfItsSize) {
    if (!BlockHeap::Recycles()) GTEST_SKIP() << "the address sanitizer build hands every block back";
    BlockHeap heap(64 << 10);
    void* a = heap.Allocate(40);
    heap.Free(a);
    void* b = heap.Allocate(48);  // the same class of 48 bytes
    EXPECT_EQ(b, a);
    void* c = heap.Allocate(49);  // the next class
    EXPECT_NE(c, b);
    const BlockHeap::Counts n = heap.Tally();
    EXPECT_EQ(n.reused, 1u);
    EXPECT_EQ(n.fromReserve, 2u);
    EXPECT_EQ(n.fromSystem, 0u);
    heap.Free(b);
    heap.Free(c);
}

TEST(BlockHeapTest, WhenTheReserveIsUsedUpNewBlocksComeFromTheSystemHeap) {
    if (!BlockHeap::Recycles()) GTEST_SKIP() << "the address sanitizer build has no reserve";
    BlockHeap heap(4096);
    std::vector<void*> blocks;
    for (int i = 0; i < 4; ++i) blocks.push_back(heap.Allocate(600));  // 1 KB blocks and their headers
    BlockHeap::Counts n = heap.Tally();
    EXPECT_EQ(n.fromReserve, 3u);
    EXPECT_EQ(n.fromSystem, 1u);
    EXPECT_LE(n.reserveUsed, 4096u);
    for (void* p : blocks) heap.Free(p);
    for (int i = 0; i < 4; ++i) blocks[size_t(i)] = heap.Allocate(1000);  // all four come back
    n = heap.Tally();
    EXPECT_EQ(n.reused, 4u);
    EXPECT_EQ(n.fromSystem, 1u);
    for (void* p : blocks) heap.Free(p);
}

TEST(BlockHeapTest, LargeBlocksComeFromTheSystemHeapAndAreStillReused) {
    if (!BlockHeap::Recycles()) GTEST_SKIP() << "the address sanitizer build has no reserve";
    BlockHeap heap(8 << 20);
    void* big = heap.Allocate(300 << 10);
    EXPECT_EQ(heap.Tally().fromSystem, 1u);
    EXPECT_EQ(heap.Tally().fromReserve, 0u);
    heap.Free(big);
    EXPECT_EQ(heap.Allocate(400 << 10), big);  // the same 512 KB class
    EXPECT_EQ(heap.Tally().fromSystem, 1u);
    void* edge = heap.Allocate(256 << 10);  // the largest that the reserve serves
    EXPECT_EQ(heap.Tally().fromReserve, 1u);
    heap.Free(edge);
    heap.Free(big);
}

}  // namespace
