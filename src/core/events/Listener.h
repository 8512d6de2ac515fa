#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/core/Object.h"

namespace Zo::Managers::Events {

class EventArgs;

// One callable on the bus, bound to an object and one of its operations. Two listeners are equal
// when they name the same object and the same operation, so a listener made afresh from the same
// pair removes an earlier one:
//
//     bus.Register(EventTypes::LevelLoaded, Listener::Make(this, &GameManager::LevelLoaded));
//     bus.Unregister(EventTypes::LevelLoaded, Listener::Make(this, &GameManager::LevelLoaded));
//
// Member listeners are plain data (no heap), so copying them into the raise snapshot is free.
// A listener bound to a scene object or component is skipped once that object is gone.
class Listener {
public:
    Listener() = default;

    template <class T, class C>
        requires std::is_base_of_v<C, T>
    static Listener Make(T* target, void (C::*operation)(const EventArgs*)) {
        using Op = void (C::*)(const EventArgs*);
        static_assert(sizeof(Op) <= OpBytes, "member function pointers larger than expected");
        Listener l;
        l.Bind(target);
        l.self = static_cast<void*>(static_cast<C*>(target));
        std::memcpy(l.op, &operation, sizeof(Op));
        l.invoke = [](const Listener& me, const EventArgs* args) {
            Op fn;
            std::memcpy(&fn, me.op, sizeof(Op));
            (static_cast<C*>(me.self)->*fn)(args);
        };
        return l;
    }

    // A callable with an explicit key: equal to another lambda listener with the same owner and
    // key. Used by tests and by code that listens with a closure.
    template <class T, class F>
        requires std::is_invocable_v<F&, const EventArgs*>
    static Listener Lambda(T* owner, std::uintptr_t key, F&& fn) {
        Listener l;
        l.Bind(owner);
        l.op[OpBytes - 1] = 1;  // keeps lambda keys apart from member function bits
        std::memcpy(l.op, &key, sizeof key);
        l.closure = std::make_shared<const std::function<void(const EventArgs*)>>(std::forward<F>(fn));
        l.invoke = [](const Listener& me, const EventArgs* args) { (*me.closure)(args); };
        return l;
    }

    explicit operator bool() const { return invoke != nullptr; }

    // Same object and same operation.
    bool operator==(const Listener& other) const {
        return identity == other.identity && objectId == other.objectId &&
               std::memcmp(op, other.op, OpBytes) == 0;
    }

    // False once a scene target has been destroyed.
    bool IsAlive() const;
    // Runs the operation; a dead or empty listener does nothing.
    void Invoke(const EventArgs* args) const {
        if (invoke && IsAlive()) invoke(*this, args);
    }

    const void* Target() const { return identity; }
    // The scene object or component it is bound to; none for other targets.
    Platform::ObjectId Owner() const { return objectId; }

private:
    static constexpr std::size_t OpBytes = 2 * sizeof(void*) + 8;

    template <class T>
    void Bind(T* target) {
        // The most derived address, so a base and a derived pointer to one object compare equal.
        if constexpr (std::is_polymorphic_v<T>)
            identity = dynamic_cast<const void*>(target);
        else
            identity = static_cast<const void*>(target);
        if constexpr (std::is_base_of_v<Platform::Object, T>)
            objectId = target ? static_cast<const Platform::Object*>(target)->Id() : Platform::ObjectId{};
    }

    const void* identity = nullptr;
    void* self = nullptr;
    Platform::ObjectId objectId;
    alignas(void*) unsigned char op[OpBytes] = {};
    void (*invoke)(const Listener&, const EventArgs*) = nullptr;
    std::shared_ptr<const std::function<void(const EventArgs*)>> closure;
};

}  // namespace Zo::Managers::Events
