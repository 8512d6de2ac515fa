#include "core/events/EventManager.h"

#include "core/events/EventArgs.h"
#include "platform/core/Object.h"

namespace Zo::Managers {

using Events::EventArgs;
using Events::EventTypes;
using Events::Listener;

namespace Events {

bool Listener::IsAlive() const {
    if (objectId.IsNone()) return true;
    const Platform::ObjectTable* table = Platform::ObjectTable::CurrentOrNull();
    return table && table->Resolve(objectId) != nullptr;
}

const char* EventTypeName(EventTypes type) {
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

void EventManager::Initialize() {
    for (auto& list : events) list = EventHolder<Multicast>().OnEvent;
    onStationary = EventHolder<Multicast>().OnEvent;
    autoUnregisterEvents.clear();
    fastEvents.clear();
    Register(EventTypes::LevelFinish, Listener::Make(this, &EventManager::AutoUnregister), false);
    Register(EventTypes::LevelRestart, Listener::Make(this, &EventManager::AutoUnregister), false);
}

void EventManager::Register(EventTypes eventType, const Listener& callback, bool autoUnregister) {
    if (!Valid(eventType) || !callback) return;
    events[static_cast<size_t>(eventType)].push_back(callback);
    if (autoUnregister) autoUnregisterEvents.push_back(EventCallback{eventType, callback});
}

void EventManager::RemoveLast(Multicast& list, const Listener& callback) {
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (*it == callback) {
            list.erase(std::next(it).base());
            return;
        }
}

void EventManager::Unregister(EventTypes eventType, const Listener& callback) {
    if (!Valid(eventType)) return;
    RemoveLast(events[static_cast<size_t>(eventType)], callback);
}

void EventManager::Raise(const Multicast& list, const EventArgs* args) {
    if (list.empty()) return;
    if (snapshots.size() <= raiseDepth) snapshots.emplace_back();
    Multicast& snapshot = snapshots[raiseDepth];
    snapshot.assign(list.begin(), list.end());
    struct Depth {
        size_t& d;
        explicit Depth(size_t& d) : d(d) { ++d; }
        ~Depth() { --d; }
    } depth(raiseDepth);
    for (const Listener& l : snapshot) l.Invoke(args);
}

void EventManager::InvokeEvent(EventTypes eventType, const EventArgs* eventArgs) {
    if (!Valid(eventType)) return;
    Raise(events[static_cast<size_t>(eventType)], eventArgs);
}

void EventManager::AutoUnregister(const EventArgs*) {
    for (const EventCallback& record : autoUnregisterEvents) Unregister(record.eventType, record.callback);
    for (const EventCallback& record : fastEvents) RemoveLast(onStationary, record.callback);
    autoUnregisterEvents.clear();
    fastEvents.clear();
}

void EventManager::RegisterOnStationary(const Listener& callback, bool autoUnregister) {
    if (!callback) return;
    onStationary.push_back(callback);
    if (autoUnregister) fastEvents.push_back(EventCallback{EventTypes::OnStationary, callback});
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
