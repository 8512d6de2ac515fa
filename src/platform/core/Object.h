#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/SlotMap.h"

namespace Platform {

class Object;

// Generational id of a scene object or component. An id outlives its object: once the object is
// gone the id resolves to nothing.
using ObjectId = SlotId;

// Generations are unique across tables, so an id kept from an earlier engine (a test's) never
// resolves to an object of a later one.
struct ObjectGenerations {
    static uint32_t Next(uint32_t previous);
};

// Resolves ids of live objects. Slots are reused with a fresh generation.
class ObjectTable {
public:
    ObjectId Add(Object* object) { return objects.Insert(object); }
    void Remove(ObjectId id) { objects.Erase(id); }
    Object* Resolve(ObjectId id) const {
        Object* const* o = objects.Get(id);
        return o ? *o : nullptr;
    }
    size_t LiveCount() const { return objects.Size(); }

    static ObjectTable& Current();
    static ObjectTable* CurrentOrNull();

private:
    SlotMap<Object*, ObjectGenerations> objects;
};

// Base of everything that lives in a scene (game objects and components).
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId Id() const { return id; }
    // True once Destroy was asked for; the object stays usable until the end of the frame.
    bool IsDestroying() const { return destroying; }

protected:
    friend class GameObject;
    friend class SceneManager;
    bool destroying = false;

private:
    ObjectId id;
};

}  // namespace Platform
