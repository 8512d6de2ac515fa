#include "platform/physics/PhysicsHeap.h"

#include <cstring>

#include "platform/support/PhysicsFixture.h"

namespace {
using namespace PhysicsTesting;
namespace Heap = Platform::PhysicsHeap;

uint64_t NewBlocks() {
    Heap::Counts c = Heap::Tally();
    return c.fromSystem + c.fromReserve;
}

// Every size gets room of its own: blocks filled to their last byte keep their contents while the
// others are filled, across the class edges.
TEST(PhysicsHeapTest, BlocksOfEverySizeHoldTheirWholeLength) {
    const size_t sizes[] = {1, 15, 16, 17, 511, 512, 513, 1024, 1025, 4000, 70000, 1 << 20};
    std::vector<unsigned char*> blocks;
    for (size_t i = 0; i < std::size(sizes); ++i) {
        auto* p = static_cast<unsigned char*>(Heap::Allocate(sizes[i]));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t), 0u) << sizes[i];
        std::memset(p, int(i + 1), sizes[i]);
        blocks.push_back(p);
    }
    for (size_t i = 0; i < std::size(sizes); ++i) {
        EXPECT_EQ(blocks[i][0], i + 1) << sizes[i];
        EXPECT_EQ(blocks[i][sizes[i] - 1], i + 1) << sizes[i];
    }
    for (unsigned char* p : blocks) Heap::Free(p);
    Heap::Free(nullptr);
}

TEST(PhysicsHeapTest, AFreedBlockServesTheNextRequestOfItsSize) {
    if (!Heap::Recycles()) GTEST_SKIP() << "the address sanitizer build hands every block back";
    void* a = Heap::Allocate(40);
    Heap::Free(a);
    const Heap::Counts before = Heap::Tally();
    void* b = Heap::Allocate(48);  // the same class of 48 bytes
    EXPECT_EQ(b, a);
    EXPECT_EQ(Heap::Tally().reused, before.reused + 1);
    EXPECT_EQ(NewBlocks(), before.fromSystem + before.fromReserve);
    void* c = Heap::Allocate(49);  // the next class
    EXPECT_NE(c, b);
    Heap::Free(b);
    Heap::Free(c);
}

// A body that keeps leaving and joining the world (a car parking, a respawn) runs on the blocks its
// first round took: Bullet's objects, proxies, tree nodes and the world's records alike.
class PhysicsHeapWorldTest : public PhysicsTest {};

TEST_F(PhysicsHeapWorldTest, ABodyLeavingAndJoiningAgainTakesNoNewRoom) {
    if (!Heap::Recycles()) GTEST_SKIP() << "the address sanitizer build hands every block back";
    Ground();
    GameObject* car = Ball("Car", Vector3(0, 0.5f, 0));
    Body(car);
    GameObject* shell = Box("Shell", Vector3(0, 0.5f, 0), Vector3(1, 0.5f, 2));
    shell->GetTransform()->SetParent(car->GetTransform(), true);
    Steps(3);
    auto round = [&] {
        car->SetActive(false);
        Steps(2);
        car->SetActive(true);
        Steps(2);
    };
    round();
    const uint64_t taken = NewBlocks();
    const uint64_t reused = Heap::Tally().reused;
    for (int i = 0; i < 20; ++i) round();
    EXPECT_EQ(NewBlocks(), taken);
    EXPECT_GT(Heap::Tally().reused, reused);  // it did leave and join: blocks went round
    EXPECT_NEAR(car->GetTransform()->GetPosition().y, 0.5f, 0.05f);  // and still stands on the ground
}

}  // namespace
