#pragma once
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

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
// in the order they were added. No result.
template <class... Args>
class CallbackList {
public:
    using Listener = std::function<void(Args...)>;

    int AddListener(Listener fn) {
        listeners.emplace_back(++lastId, std::move(fn));
        return lastId;
    }
    void RemoveListener(int id) {
        for (auto it = listeners.begin(); it != listeners.end(); ++it)
            if (it->first == id) {
                listeners.erase(it);
                return;
            }
    }
    bool HasListener(int id) const {
        for (const auto& l : listeners)
            if (l.first == id) return true;
        return false;
    }
    void RemoveAllListeners() { listeners.clear(); }
    size_t ListenerCount() const { return listeners.size(); }

    void Invoke(Args... args) const {
        CallArg dyn;
        if constexpr (sizeof...(Args) == 1) dyn = ToCallArg(std::decay_t<Args>(args)...);
        // Copy: a listener may add or remove listeners while the list runs.
        auto persistentCopy = persistent;
        auto copy = listeners;
        for (const auto& p : persistentCopy) InvokePersistent(p, dyn);
        for (const auto& l : copy) l.second(args...);
    }

    std::vector<PersistentCall> persistent;

private:
    std::vector<std::pair<int, Listener>> listeners;
    int lastId = 0;
};

}  // namespace Platform
