#include "platform/physics/PhysicsHeap.h"

#include "platform/support/PhysicsFixture.h"

namespace {
using namespace PhysicsTesting;
namespace Heap = Platform::PhysicsHeap;

uint64_t NewBlocks() {
    Platform::BlockHeap::Counts c = Heap::Tally();
    return c.fromSystem + c.fromReserve;
}

// A body that keeps leaving and joining the world (a car parking, a respawn) runs on the blocks its
// first round took: Bullet's objects, proxies, tree nodes and the world's records alike.
class PhysicsHeapWorldTest : public PhysicsTest {};

TEST_F(PhysicsHeapWorldTest, ABodyLeavingAndJoiningAgainTakesNoNewRoom) {
    if (!Platform::BlockHeap::Recycles()) GTEST_SKIP() << "the address sanitizer build hands every block back";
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
