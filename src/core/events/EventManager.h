#pragma once
#include <array>
#include <deque>
#include <vector>

#include "core/events/EventTypes.h"
#include "core/events/Listener.h"
#include "platform/core/Connection.h"

namespace Zo::Managers {

namespace Events {
class EventArgs;
class Vector3Args;
}  // namespace Events

// A listener kept for the automatic removal at the next level end.
struct EventCallback {
    Events::EventTypes eventType = Events::EventTypes::LevelStart;
    Events::Listener callback;
};

// Only seeds the table with empty lists.
template <class T>
struct EventHolder {
    T OnEvent{};
};

// The event bus. Raising runs every listener of the kind at once, in registration order, on the
// caller's stack. Each registration is a connection (Platform::Connection) with the one lifetime
// rule: it ends by hand, with its owner (a listener of a destroyed component is skipped), with an
// object it is added to, or with the round. Level components register with EndOn::Round and are
// dropped at every LevelFinish and LevelRestart, before any other listener of those events runs;
// that removal then ends the engine's round, so every other connection added with EndOn::Round
// ends there too.
class EventManager final : private Platform::ConnectionSource {
public:
    using Multicast = std::vector<Events::Listener>;

    EventManager();
    ~EventManager();
    EventManager(const EventManager&) = delete;
    EventManager& operator=(const EventManager&) = delete;

    // Empty lists for every kind, an empty stationary channel, and the automatic removal as the
    // first listener of LevelFinish and LevelRestart.
    void Initialize();

    // `end`: Destroy (the default) keeps it until removed or its owner is gone; Round records it
    // for the removal at the next level end; Disable also ends it when its owner's object goes
    // inactive. Ending the connection by hand removes just this registration.
    Platform::Connection Register(Events::EventTypes eventType, const Events::Listener& callback,
                                  Platform::EndOn end = Platform::EndOn::Destroy);
    // Removes the most recently added equal listener; the removal records stay as they are.
    void Unregister(Events::EventTypes eventType, const Events::Listener& callback);
    // The listener list is captured here: changes made by the listeners apply from the next raise.
    void InvokeEvent(Events::EventTypes eventType, const Events::EventArgs* eventArgs = nullptr);
    // The removal at level end: the level listeners by their records, then the engine's round.
    void AutoUnregister(const Events::EventArgs* args);

    Platform::Connection RegisterOnStationary(const Events::Listener& callback,
                                              Platform::EndOn end = Platform::EndOn::Destroy);
    // Removes the most recently added equal listener and drops the oldest stationary removal
    // record, whichever listener it names.
    void UnregisterOnStationary(const Events::Listener& callback);
    void RunOnStationary(const Events::Vector3Args& args);

    size_t ListenerCount(Events::EventTypes eventType) const;
    size_t StationaryListenerCount() const { return onStationary.size(); }
    const std::vector<EventCallback>& AutoUnregisterEvents() const { return autoUnregisterEvents; }
    const std::vector<EventCallback>& FastEvents() const { return fastEvents; }

private:
    // One registration: what it calls and its connection.
    struct Entry {
        Events::Listener listener;
        Platform::Connection connection;
        uint64_t serial = 0;
    };
    using Entries = std::vector<Entry>;
    static constexpr size_t StationaryList = Events::EventTypeCount;  // the list number of onStationary

    static bool Valid(Events::EventTypes eventType);
    Entries& ListAt(size_t list) { return list == StationaryList ? onStationary : events[list]; }
    Platform::Connection Add(size_t list, const Events::Listener& callback, Platform::EndOn end);
    static void RemoveLast(Entries& list, const Events::Listener& callback);
    static void CloseAll(Entries& list);
    void Raise(const Entries& list, const Events::EventArgs* args);
    // A connection ended from outside: its registration goes.
    void Disconnected(uint64_t key) override;

    std::vector<EventCallback> autoUnregisterEvents;
    std::vector<EventCallback> fastEvents;
    std::array<Entries, Events::EventTypeCount> events;
    Entries onStationary;
    uint64_t lastSerial = 0;

    // One snapshot buffer per nesting depth (a listener may raise another event), kept between
    // raises so a steady-state raise allocates nothing. A deque keeps outer buffers in place.
    std::deque<Multicast> snapshots;
    size_t raiseDepth = 0;
};

}  // namespace Zo::Managers
