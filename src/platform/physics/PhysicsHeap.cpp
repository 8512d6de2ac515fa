#include "platform/physics/PhysicsHeap.h"

namespace Platform::PhysicsHeap {

BlockHeap& Heap() {
    // Never destroyed: Bullet objects owned by statics may be freed after every destructor ran.
    static BlockHeap* heap = new BlockHeap(std::size_t(1) << 20);
    return *heap;
}

}  // namespace Platform::PhysicsHeap
