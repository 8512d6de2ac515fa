#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace Zo::Extensions {

class ComponentExtension {
public:
    // Every T on the component's object and its active descendants, in hierarchy order, without
    // the first one (the object's own).
    template <class T>
    static std::vector<T*> GetComponentsInChildrensWithoutParent(const Platform::Component* component) {
        if (!component || !component->GetGameObject()) return {};
        std::vector<T*> all = component->GetGameObject()->GetComponentsInChildren<T>(false);
        if (!all.empty()) all.erase(all.begin());
        return all;
    }
};

}  // namespace Zo::Extensions
