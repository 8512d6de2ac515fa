#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Platform {
template <class T>
class TypeBuilder;
}

namespace Zo::Managers::Game {

// A level component started in priority order (lower first) once its level has loaded.
class ZoBehaviour : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<ZoBehaviour>& t);

    int priorityLevel = 0;

    virtual void OnSceneLoadComplete() = 0;

    // The priority start-up over every ZoBehaviour in the loaded scenes, inactive ones included.
    static void Initialize();
    static void setLog(bool logOn) { LoggingOn = logOn; }

    // The behaviours the last Initialize started, in their order; the current engine's own.
    static const std::vector<Platform::Ref<ZoBehaviour>>& SceneBehaviours();
    static inline bool LoggingOn = false;
};

struct ZoPriorityComparer {
    static int Compare(const ZoBehaviour* x, const ZoBehaviour* y) {
        if (x->priorityLevel > y->priorityLevel) return 1;
        if (x->priorityLevel < y->priorityLevel) return -1;
        return 0;
    }
};

}  // namespace Zo::Managers::Game
