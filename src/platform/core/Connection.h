#pragma once
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/SlotMap.h"

namespace Platform {

class GameObject;

// When a connection bound to an object ends (besides by hand and with its owner):
// - Disable: when the object goes inactive in the hierarchy, or is destroyed;
// - Destroy: when the object is destroyed;
// - Round:   when the game ends its current round (ConnectionTable::EndRound, which the game layer
//            calls; the engine itself never ends a round), or when the object is destroyed.
enum class EndOn : uint8_t { Disable, Destroy, Round };

// Handle of one connection: a tick, timer, contact stream, routine, callback-list listener or
// event-bus listener. Every connection ends the same ways: by hand (Disconnect), when its owner is
// destroyed, with an object it is added to (AddTo), or when a ScopedConnection holding it goes.
// A connection whose owner is gone is never called.
// Plain value: copying the handle does not copy the connection and dropping it does not end it.
// Handles resolve through the current engine, so one kept in a field never reaches a source that
// is gone, nor an entry of a later engine.
struct Connection {
    SlotId id;

    // Idempotent; nothing for a connection that ended already.
    void Disconnect();
    // Open, and its owner (if any) alive.
    bool IsConnected() const;
    // Ends the connection also when `object` is disabled or destroyed, or with the round
    // (see EndOn). A null object binds nothing, except for EndOn::Round, which needs none.
    Connection& AddTo(GameObject* object, EndOn end = EndOn::Disable);

    bool operator==(const Connection&) const = default;
};

// Holds one connection and ends it when it goes out of scope or is given another. Move-only.
class ScopedConnection {
public:
    ScopedConnection() = default;
    ScopedConnection(Connection c) : connection(c) {}
    ScopedConnection(ScopedConnection&& other) noexcept : connection(std::exchange(other.connection, {})) {}
    ScopedConnection& operator=(ScopedConnection&& other) noexcept {
        if (this != &other) Reset(std::exchange(other.connection, {}));
        return *this;
    }
    ScopedConnection& operator=(Connection c) {
        Reset(c);
        return *this;
    }
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;
    ~ScopedConnection() { connection.Disconnect(); }

    void Disconnect() { connection.Disconnect(); }
    bool IsConnected() const { return connection.IsConnected(); }
    Connection Get() const { return connection; }
    // Lets go without ending it.
    Connection Release() { return std::exchange(connection, {}); }

private:
    void Reset(Connection c) {
        if (!(c == connection)) connection.Disconnect();
        connection = c;
    }
    Connection connection;
};

// Which method a connection calls, so a list can tell "this owner's method is connected already".
struct MethodKey {
    static constexpr std::size_t Bytes = 2 * sizeof(void*);
    const std::type_info* type = nullptr;  // none: not a method connection
    alignas(void*) unsigned char bits[Bytes] = {};

    template <class M>
    static MethodKey Of(M method) {
        static_assert(sizeof(M) <= Bytes, "member function pointers larger than expected");
        MethodKey k;
        k.type = &typeid(M);
        std::memcpy(k.bits, &method, sizeof(M));
        return k;
    }
    bool operator==(const MethodKey& o) const {
        return type == o.type && (type == nullptr || std::memcmp(bits, o.bits, Bytes) == 0);
    }
};

// A stable home for a member function pointer, one per distinct method for the whole run. A
// method pointer is 16 bytes and the object pointer 8 more: a call holding both would not fit in a
// std::function's inline room and would go to the heap at every connection. Holding the object and
// the method's home (8 + 8) does fit. The homes of one method type (one signature of one class)
// are few: the first ones live in static room, so even a method's first connection allocates
// nothing; past them a home comes from the heap once and stays.
template <class M>
const M* MethodHome(M method) {
    static constexpr size_t StaticHomes = 16;
    static M homes[StaticHomes];
    static size_t used = 0;
    struct Extra {
        M method;
        Extra* next;
    };
    static Extra* extra = nullptr;
    for (size_t i = 0; i < used; ++i)
        if (homes[i] == method) return &homes[i];
    for (Extra* e = extra; e; e = e->next)
        if (e->method == method) return &e->method;
    if (used < StaticHomes) {
        homes[used] = method;
        return &homes[used++];
    }
    extra = new Extra{method, extra};
    return &extra->method;
}

template <class T>
ObjectId OwnerIdOf(const T* owner) {
    return owner ? static_cast<const Object*>(owner)->Id() : ObjectId{};
}

// What a connection calls, and on whose behalf: a plain function (no owner), an owner's method, or
// a function tied to an owner. A tied function may capture the owner's `this`: it runs only while
// the owner lives.
//
//     Ticks::EveryUpdate({this, &CarEffects::TireCheck});
//     area->OnPark.AddListener({this, [this, area] { CompleteTrack(area, area->ParkedCar()); }});
template <class... Args>
struct Callback {
    Callback() = default;
    template <class F>
        requires(!std::is_same_v<std::decay_t<F>, Callback> && std::is_invocable_v<F&, Args...>)
    Callback(F&& f) : fn(std::forward<F>(f)) {}
    template <class T, class F>
        requires(std::is_base_of_v<Object, T> && std::is_invocable_v<F&, Args...>)
    Callback(T* owner, F&& f) : owner(OwnerIdOf(owner)), fn(std::forward<F>(f)) {}
    template <class T, class C>
        requires(std::is_base_of_v<Object, T> && std::is_base_of_v<C, T>)
    Callback(T* owner, void (C::*method)(Args...))
        : owner(OwnerIdOf(owner)), method(MethodKey::Of(method)) {
        C* self = owner;
        const auto* home = MethodHome(method);
        fn = [self, home](Args... args) { (self->*(*home))(args...); };
    }

    ObjectId owner;
    MethodKey method;
    std::function<void(Args...)> fn;
};

// True when no owner was named or the owner is alive.
bool OwnerAlive(ObjectId owner);

// A function tied to an owner, for what takes a plain callable rather than a connection (a tween's
// OnComplete): it runs only while the owner lives. Small: the owner's id and the function.
template <class F>
struct TiedCall {
    ObjectId owner;
    F fn;
    template <class... A>
    void operator()(A&&... args) {
        if (OwnerAlive(owner)) fn(std::forward<A>(args)...);
    }
};
template <class T, class F>
    requires std::is_base_of_v<Object, T>
TiedCall<std::decay_t<F>> Tied(T* owner, F&& fn) {
    return {OwnerIdOf(owner), std::forward<F>(fn)};
}

// Told when one of its connections is ended from outside (by hand, by an object it was added to,
// with the round). The connection may be the one running: keep its function until it returns.
class ConnectionSource {
public:
    virtual void Disconnected(uint64_t key) = 0;

protected:
    ~ConnectionSource() = default;
};

// Generations unique across tables: a handle kept from an earlier engine names nothing in a later one.
struct ConnectionGenerations {
    static uint32_t Next(uint32_t previous);
};

// Every open connection of an engine: which source keeps it (and under what key) and its owner.
// The sources keep their own lists, in their own order; this table is where a handle is resolved.
class ConnectionTable {
public:
    // The current engine's table, or none without an engine.
    static ConnectionTable* CurrentOrNull();

    Connection Open(ConnectionSource* source, uint64_t key, ObjectId owner);
    // Ends it and tells its source. Nothing for a connection that ended already.
    void Disconnect(Connection c);
    // The source ended it itself (ran out, removed, its list went): no call back.
    void Close(Connection c);
    bool IsConnected(Connection c) const;

    void AddToRound(Connection c);
    // Ends every connection added with EndOn::Round, in the order they were added. Connections
    // added while it runs belong to the next round.
    void EndRound();

    // Connections open now (an ended one is freed at once, or when its source notices its owner went).
    size_t OpenCount() const { return entries.Size(); }

private:
    struct Entry {
        ConnectionSource* source = nullptr;
        uint64_t key = 0;
        ObjectId owner;
    };
    SlotMap<Entry, ConnectionGenerations> entries;
    std::vector<Connection> round;
};

// The scene object an owner belongs to: itself, or a component's object; none when gone.
GameObject* SceneObjectOf(ObjectId owner);

}  // namespace Platform
