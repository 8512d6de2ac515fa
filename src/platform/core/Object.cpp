/*
 * Ties each object's life to the current engine's table: the constructor adds it there and the
 * destructor removes it.
 */
#include "platform/core/Object.h"

#include "platform/core/Engine.h"

namespace Platform {

uint32_t ObjectGenerations::Next(uint32_t) {
    static uint32_t counter = 0;
    // After 4294967295 the counter goes on at 1, so 0 is never handed out.
    if (++counter == 0) counter = 1;
    return counter;
}

ObjectTable& ObjectTable::Current() { return Engine::Current().Objects(); }
ObjectTable* ObjectTable::CurrentOrNull() { return Engine::HasCurrent() ? &Engine::Current().Objects() : nullptr; }

Object::Object() : id(ObjectTable::Current().Add(this)) {}
Object::~Object() { ObjectTable::Current().Remove(id); }

}  // namespace Platform
