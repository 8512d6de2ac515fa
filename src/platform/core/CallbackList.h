#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Connection.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace Platform {

class Component;

// One authored call of a callback list: a method of a component, by name, with an optional
// fixed argument. Without a fixed argument it receives the list's own argument when the method
// takes one of the same kind.
struct PersistentCall {
    Ref<Component> target;
    std::string method;
    CallArg argument;
    bool hasArgument = false;
};

// Runs an authored call; unknown targets and methods do nothing.
void InvokePersistent(const PersistentCall& call, const CallArg& dynamicArgument);

template <class T>
CallArg ToCallArg(const T& v) {
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, float> ||
                  std::is_same_v<T, std::string>)
        return CallArg(v);
    else
        return CallArg();
}

// A multicast callback list: authored calls (from content) run first, then listeners added in code,
// in the order they were added. No result. Each code listener is a connection: it ends by hand,
// with its owner, with an object it is added to, or with the list. Listeners added or ended while
// the list runs count from the next Invoke. Invoking allocates nothing.
//
//     health->onDie.AddListener({this, &Spawner::CarDied});
//     car->OnVictory.AddListenerOnce(this, &PlayerController::CarWon);  // once however often asked
template <class... Args>
class CallbackList final : private ConnectionSource {
public:
    using Listener = Callback<Args...>;

    CallbackList() = default;
    // A copy takes the authored calls; code listeners stay connected to the original.
    CallbackList(const CallbackList& other) : persistent(other.persistent) {}
    CallbackList& operator=(const CallbackList& other) {
        persistent = other.persistent;
        return *this;
    }
    ~CallbackList() {
        CloseAll();
        if (invoking) {
            // Gone while it runs (a listener unloaded the scene that held it): the calls under way
            // finish on storage the outermost invoke now keeps, and nothing more of it runs.
            Frame* outer = invoking;
            for (Frame* f = invoking; f; f = f->outer) {
                f->gone = true;
                outer = f;
            }
            outer->keptEntries = std::move(entries);
            outer->keptPersistent = std::move(persistent);
        }
    }

    Connection AddListener(Listener listener) {
        if (!listener.fn || !OwnerAlive(listener.owner)) return {};
        if (!invoking) Sweep();
        auto e = std::make_unique<Entry>();
        e->serial = ++lastSerial;
        e->added = ++stamp;
        e->owner = listener.owner;
        e->method = listener.method;
        e->fn = std::move(listener.fn);
        if (ConnectionTable* table = ConnectionTable::CurrentOrNull())
            e->connection = table->Open(this, e->serial, e->owner);
        const Connection c = e->connection;
        entries.push_back(std::move(e));
        return c;
    }
    // Connects an owner's method unless this list holds a live connection of the same owner and
    // method already; returns that one then.
    template <class T, class C>
        requires(std::is_base_of_v<Object, T> && std::is_base_of_v<C, T>)
    Connection AddListenerOnce(T* owner, void (C::*method)(Args...)) {
        const ObjectId id = OwnerIdOf(owner);
        const MethodKey key = MethodKey::Of(method);
        for (const auto& e : entries)
            if (Live(*e) && e->owner == id && e->method == key) return e->connection;
        return AddListener(Listener(owner, method));
    }
    // Ends every code listener; the authored calls stay.
    void RemoveAllListeners() {
        for (auto& e : entries) End(*e);
        if (!invoking) Sweep();
    }
    // Code listeners still connected (their owners alive).
    size_t ListenerCount() const {
        size_t n = 0;
        for (const auto& e : entries) n += Live(*e) ? 1 : 0;
        return n;
    }

    void Invoke(Args... args) const {
        CallArg dyn;
        if constexpr (sizeof...(Args) == 1) dyn = ToCallArg(std::decay_t<Args>(args)...);
        Frame frame{invoking};
        invoking = &frame;
        const uint64_t at = stamp;
        // In place: authored calls change only with content, code listeners are never erased
        // while the list runs (see Sweep), and an entry stays put when the list grows.
        const size_t authored = persistent.size();
        for (size_t i = 0; i < authored && i < persistent.size(); ++i) {
            InvokePersistent(persistent[i], dyn);
            if (frame.gone) return;
        }
        for (size_t i = 0; i < entries.size(); ++i) {
            Entry& e = *entries[i];
            if (e.added > at || (e.ended != 0 && e.ended <= at)) continue;
            if (!OwnerAlive(e.owner)) {
                End(e);  // never calls a dead owner
                continue;
            }
            e.fn(args...);
            if (frame.gone) return;
        }
        invoking = frame.outer;
        if (!invoking) Sweep();
    }

    std::vector<PersistentCall> persistent;

private:
    struct Entry {
        uint64_t serial = 0;
        uint64_t added = 0;  // the stamp it was added at
        uint64_t ended = 0;  // the stamp it ended at; 0 while connected
        ObjectId owner;
        MethodKey method;
        Connection connection;
        std::function<void(Args...)> fn;
    };
    // One running Invoke; nested ones point at the one they run inside.
    struct Frame {
        Frame* outer = nullptr;
        bool gone = false;
        std::vector<std::unique_ptr<Entry>> keptEntries;
        std::vector<PersistentCall> keptPersistent;
    };

    bool Live(const Entry& e) const { return e.ended == 0 && OwnerAlive(e.owner); }
    void End(Entry& e) const {
        if (e.ended != 0) return;
        e.ended = ++stamp;
        if (ConnectionTable* table = ConnectionTable::CurrentOrNull()) table->Close(e.connection);
    }
    void Disconnected(uint64_t key) override {
        for (auto& e : entries)
            if (e->serial == key) {
                e->ended = ++stamp;
                break;
            }
        if (!invoking) Sweep();
    }
    // Erases ended listeners; only while the list is not running, so a running one stays put.
    void Sweep() const {
        std::erase_if(entries, [this](const std::unique_ptr<Entry>& e) {
            if (e->ended == 0 && !OwnerAlive(e->owner)) End(*e);
            return e->ended != 0;
        });
    }
    void CloseAll() {
        ConnectionTable* table = ConnectionTable::CurrentOrNull();
        for (auto& e : entries)
            if (table && e->ended == 0) table->Close(e->connection);
    }

    // Mutable: Invoke is const to its callers, but drops listeners whose owners went.
    mutable std::vector<std::unique_ptr<Entry>> entries;
    mutable uint64_t stamp = 0;
    mutable Frame* invoking = nullptr;
    uint64_t lastSerial = 0;
};

}  // namespace Platform
