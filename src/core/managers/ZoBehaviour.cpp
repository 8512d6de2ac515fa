#include "core/managers/ZoBehaviour.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneManager.h"

namespace Zo::Managers::Game {

namespace {
struct Started {
    std::vector<Platform::Ref<ZoBehaviour>> order;
};
}  // namespace

const std::vector<Platform::Ref<ZoBehaviour>>& ZoBehaviour::SceneBehaviours() {
    return Platform::Engine::Current().State<Started>().order;
}

void ZoBehaviour::Reflect(Platform::TypeBuilder<ZoBehaviour>& t) { t.Field("priorityLevel", &ZoBehaviour::priorityLevel); }

void ZoBehaviour::Initialize() {
    auto found = Platform::Engine::Current().Scenes().FindObjectsOfType<ZoBehaviour>(true);
    // Equal levels keep the hierarchy order: an unstable sort would order them by the standard
    // library's own algorithm, which differs between the desktop and the browser builds.
    std::stable_sort(found.begin(), found.end(),
              [](const ZoBehaviour* a, const ZoBehaviour* b) { return ZoPriorityComparer::Compare(a, b) < 0; });
    auto& started = Platform::Engine::Current().State<Started>().order;
    started.assign(found.begin(), found.end());
    // Walk a copy of the handles: a component may take another one down while starting, or
    // start the priority order again.
    auto order = started;
    for (auto& ref : order) {
        ZoBehaviour* b = ref.Get();
        if (!b) continue;
        if (LoggingOn)
            Platform::Log("Initializing :... " + b->Description() + "-Priority:" + std::to_string(b->priorityLevel));
        b->OnSceneLoadComplete();
    }
}

}  // namespace Zo::Managers::Game
