/*
 * Keeps an ordered listener list for each event kind plus a separate stationary list, and raises
 * by calling copies of the listeners. Each registration opens a connection whose key leads back to
 * its entry, so an end from outside arrives in Disconnected and removes just that one. Round
 * listeners are recorded as well, and AutoUnregister works through the records. Initialize hooks
 * that removal to the level end, so it has to run before the first level registers anything.
 */
#include "core/events/EventManager.h"

#include "core/events/EventArgs.h"
#include "platform/core/Object.h"

namespace Zo::Managers {

using Events::EventArgs;
using Events::EventTypes;
using Events::Listener;

namespace Events {

bool Listener::IsAlive() const {
    // A listener without an object id has no lifetime to check; one with an id counts as dead when
    // there is no object table.
    if (objectId.IsNone()) return true;
    const Platform::ObjectTable* table = Platform::ObjectTable::CurrentOrNull();
    return table && table->Resolve(objectId) != nullptr;
}

const char* EventTypeName(EventTypes type) {
    // Indexed by the enum value, so the order here must follow EventTypes.
    static constexpr const char* names[EventTypeCount] = {
        "LevelStart",      "LevelFail",      "LevelSuccess",   "LevelFinish",   "LevelRestart",
        "LoadSceneStart",  "LoadSceneFinish", "ProgressChange", "VibrationChange", "CurrencyEarned",
        "CurrencySpent",   "BoughtItem",     "LevelLoaded",    "OnStationary",  "OnHoldStart",
        "OnHoldFinish",    "OnPause",        "OnResume",       "OnRestartClick", "OnSelectCar",
        "EarnScore",       "EarnMoney",      "SuccessPark",    "ResetCar",
    };
    const int i = static_cast<int>(type);
    return i >= 0 && i < EventTypeCount ? names[i] : "";
}

}  // namespace Events

bool EventManager::Valid(EventTypes eventType) {
    const int i = static_cast<int>(eventType);
    return i >= 0 && i < Events::EventTypeCount;
}

// The snapshots a raise takes of its listeners have their room from the start, for raises inside
// raises too: the level's start, raised in the middle of play, allocates nothing.
EventManager::EventManager() {
    for (int depth = 0; depth < 4; ++depth) snapshots.emplace_back().reserve(64);
}

EventManager::~EventManager() {
    // An open connection names this manager as its source, so none may outlive it.
    for (auto& list : events) CloseAll(list);
    CloseAll(onStationary);
}

void EventManager::CloseAll(Entries& list) {
    if (Platform::ConnectionTable* table = Platform::ConnectionTable::CurrentOrNull())
        for (const Entry& e : list) table->Close(e.connection);
    list.clear();
}

void EventManager::Initialize() {
    for (auto& list : events) {
        CloseAll(list);
        list = EventHolder<Entries>().OnEvent;
    }
    CloseAll(onStationary);
    onStationary = EventHolder<Entries>().OnEvent;
    autoUnregisterEvents.clear();
    fastEvents.clear();
    // Added with the default end and so not recorded: the removal does not remove itself and
    // serves the following levels too.
    Register(EventTypes::LevelFinish, Listener::Make(this, &EventManager::AutoUnregister));
    Register(EventTypes::LevelRestart, Listener::Make(this, &EventManager::AutoUnregister));
}

Platform::Connection EventManager::Add(size_t list, const Listener& callback, Platform::EndOn end) {
    Entry e{callback, {}, ++lastSerial};
    // The low 8 bits of the key hold the list number, the rest the serial: serial 5 on LevelLoaded
    // (12) gives 5 * 256 + 12 = 1292, which Disconnected splits back into 12 and 5.
    if (Platform::ConnectionTable* table = Platform::ConnectionTable::CurrentOrNull())
        e.connection = table->Open(this, (e.serial << 8) | list, callback.Owner());
    const Platform::Connection c = e.connection;
    // Stored before the binding below, which can end the connection at once; Disconnected must
    // find the entry by then.
    ListAt(list).push_back(std::move(e));
    if (end == Platform::EndOn::Disable) {
        // Ends also when the owner's object goes inactive (at once if it is inactive now).
        Platform::Connection bound = c;
        bound.AddTo(Platform::SceneObjectOf(callback.Owner()), Platform::EndOn::Disable);
    }
    return c;
}

Platform::Connection EventManager::Register(EventTypes eventType, const Listener& callback, Platform::EndOn end) {
    if (!Valid(eventType) || !callback) return {};
    // The level-end removal goes by records (see AutoUnregister), not by the engine's round.
    if (end == Platform::EndOn::Round) autoUnregisterEvents.push_back(EventCallback{eventType, callback});
    return Add(static_cast<size_t>(eventType), callback, end);
}

// Searches from the back: of A, B, A the last A goes and A, B stay in order. Without a match
// nothing changes.
void EventManager::RemoveLast(Entries& list, const Listener& callback) {
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (it->listener == callback) {
            if (Platform::ConnectionTable* table = Platform::ConnectionTable::CurrentOrNull())
                table->Close(it->connection);
            list.erase(std::next(it).base());
            return;
        }
}

void EventManager::Unregister(EventTypes eventType, const Listener& callback) {
    if (!Valid(eventType)) return;
    RemoveLast(events[static_cast<size_t>(eventType)], callback);
}

void EventManager::Disconnected(uint64_t key) {
    Entries& list = ListAt(static_cast<size_t>(key & 0xff));
    const uint64_t serial = key >> 8;
    // Serials only grow, even across Initialize, so a key whose entry is already gone matches
    // nothing.
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->serial == serial) {
            list.erase(it);
            return;
        }
}

void EventManager::Raise(const Entries& list, const EventArgs* args) {
    if (list.empty()) return;
    // The depth picks the buffer: 0 for an outer raise, 1 for a raise made by one of its
    // listeners.
    if (snapshots.size() <= raiseDepth) snapshots.emplace_back();
    Multicast& snapshot = snapshots[raiseDepth];
    snapshot.clear();
    for (const Entry& e : list) snapshot.push_back(e.listener);
    struct Depth {
        size_t& d;
        explicit Depth(size_t& d) : d(d) { ++d; }
        ~Depth() { --d; }
    } depth(raiseDepth);
    // Invoke checks the owner right before the call, so a listener whose object was destroyed
    // earlier in this same raise is skipped.
    for (const Listener& l : snapshot) l.Invoke(args);
}

void EventManager::InvokeEvent(EventTypes eventType, const EventArgs* eventArgs) {
    if (!Valid(eventType)) return;
    Raise(events[static_cast<size_t>(eventType)], eventArgs);
}

void EventManager::AutoUnregister(const EventArgs*) {
    // Each record takes out one registration; a listener registered twice for the round has two
    // records, and both go.
    for (const EventCallback& record : autoUnregisterEvents) Unregister(record.eventType, record.callback);
    for (const EventCallback& record : fastEvents) RemoveLast(onStationary, record.callback);
    autoUnregisterEvents.clear();
    fastEvents.clear();
    if (Platform::ConnectionTable* table = Platform::ConnectionTable::CurrentOrNull()) table->EndRound();
}

Platform::Connection EventManager::RegisterOnStationary(const Listener& callback, Platform::EndOn end) {
    if (!callback) return {};
    // The kind only fills the record; removal searches onStationary, not the table's own
    // OnStationary list.
    if (end == Platform::EndOn::Round) fastEvents.push_back(EventCallback{EventTypes::OnStationary, callback});
    return Add(StationaryList, callback, end);
}

void EventManager::UnregisterOnStationary(const Listener& callback) {
    RemoveLast(onStationary, callback);
    if (!fastEvents.empty()) fastEvents.erase(fastEvents.begin());
}

void EventManager::RunOnStationary(const Events::Vector3Args& args) { Raise(onStationary, &args); }

size_t EventManager::ListenerCount(EventTypes eventType) const {
    return Valid(eventType) ? events[static_cast<size_t>(eventType)].size() : 0;
}

}  // namespace Zo::Managers
