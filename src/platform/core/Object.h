#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

class Object;

// Generational id of a scene object or component. An id outlives its object: once the object is
// gone the slot's generation moves on and the id resolves to nothing.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 never names a live object
    bool operator==(const ObjectId&) const = default;
    bool IsNone() const { return generation == 0; }
};

// Resolves ids of live objects. Slots are reused with a fresh generation.
class ObjectTable {
public:
    ObjectId Add(Object* object);
    void Remove(ObjectId id);
    Object* Resolve(ObjectId id) const {
        if (id.index >= slots.size()) return nullptr;
        const Slot& s = slots[id.index];
        return s.generation == id.generation && id.generation != 0 ? s.object : nullptr;
    }
    size_t LiveCount() const { return live; }

    static ObjectTable& Current();
    static ObjectTable* CurrentOrNull();

private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 0;
    };
    std::vector<Slot> slots;
    std::vector<uint32_t> freeList;
    size_t live = 0;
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
