#pragma once
#include <array>
#include <deque>
#include <vector>

#include "core/events/EventTypes.h"
#include "core/events/Listener.h"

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
// caller's stack. Level components register with automatic removal and are dropped at every
// LevelFinish and LevelRestart, before any other listener of those events runs.
class EventManager {
public:
    using Multicast = std::vector<Events::Listener>;

    // Empty lists for every kind, an empty stationary channel, and the automatic removal as the
    // first listener of LevelFinish and LevelRestart.
    void Initialize();

    void Register(Events::EventTypes eventType, const Events::Listener& callback, bool autoUnregister = false);
    // Removes the most recently added equal listener; the removal records stay as they are.
    void Unregister(Events::EventTypes eventType, const Events::Listener& callback);
    // The listener list is captured here: changes made by the listeners apply from the next raise.
    void InvokeEvent(Events::EventTypes eventType, const Events::EventArgs* eventArgs = nullptr);
    void AutoUnregister(const Events::EventArgs* args);

    void RegisterOnStationary(const Events::Listener& callback, bool autoUnregister = false);
    // Removes the most recently added equal listener and drops the oldest stationary removal
    // record, whichever listener it names.
    void UnregisterOnStationary(const Events::Listener& callback);
    void RunOnStationary(const Events::Vector3Args& args);

    size_t ListenerCount(Events::EventTypes eventType) const;
    size_t StationaryListenerCount() const { return onStationary.size(); }
    const std::vector<EventCallback>& AutoUnregisterEvents() const { return autoUnregisterEvents; }
    const std::vector<EventCallback>& FastEvents() const { return fastEvents; }

private:
    static bool Valid(Events::EventTypes eventType);
    static void RemoveLast(Multicast& list, const Events::Listener& callback);
    void Raise(const Multicast& list, const Events::EventArgs* args);

    std::vector<EventCallback> autoUnregisterEvents;
    std::vector<EventCallback> fastEvents;
    std::array<Multicast, Events::EventTypeCount> events;
    Multicast onStationary;

    // One snapshot buffer per nesting depth (a listener may raise another event), kept between
    // raises so a steady-state raise allocates nothing. A deque keeps outer buffers in place.
    std::deque<Multicast> snapshots;
    size_t raiseDepth = 0;
};

}  // namespace Zo::Managers
