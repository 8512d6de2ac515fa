#include "platform/core/Object.h"

#include "platform/core/Engine.h"

namespace Platform {
namespace {
// Generations are unique across tables, so an id kept from an earlier engine (a test's) never
// resolves to an object of a later one.
uint32_t NextGeneration() {
    static uint32_t counter = 0;
    if (++counter == 0) counter = 1;
    return counter;
}
}  // namespace

ObjectId ObjectTable::Add(Object* object) {
    uint32_t index;
    if (!freeList.empty()) {
        index = freeList.back();
        freeList.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
    }
    slots[index].object = object;
    slots[index].generation = NextGeneration();
    ++live;
    return ObjectId{index, slots[index].generation};
}

void ObjectTable::Remove(ObjectId id) {
    if (id.index >= slots.size() || slots[id.index].generation != id.generation) return;
    Slot& s = slots[id.index];
    s.object = nullptr;
    s.generation = 0;
    freeList.push_back(id.index);
    --live;
}

ObjectTable& ObjectTable::Current() { return Engine::Current().Objects(); }
ObjectTable* ObjectTable::CurrentOrNull() { return Engine::HasCurrent() ? &Engine::Current().Objects() : nullptr; }

Object::Object() : id(ObjectTable::Current().Add(this)) {}
Object::~Object() { ObjectTable::Current().Remove(id); }

}  // namespace Platform
