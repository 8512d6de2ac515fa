/*
 * Finds the loaded scene that belongs to a content path, trying the exact path first and looser
 * matches after it.
 */
#include "core/game/SceneReference.h"

#include "core/game/LevelManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneManager.h"

namespace Zo::Managers::Scene {

void SceneReference::Reflect(Platform::TypeBuilder<SceneReference>& t) {
    t.Field("scenePath", &SceneReference::scenePath);
}

Platform::Scene* SceneReference::FindLoaded(std::string_view path) {
    if (path.empty()) return nullptr;
    auto& sm = Platform::Engine::Current().Scenes();
    if (Platform::Scene* s = sm.GetSceneByPath(path)) return s;
    if (const std::string* registered = sm.PathOf(path))
        if (Platform::Scene* s = sm.GetSceneByPath(*registered)) return s;
    // Tried last because different paths can share a file name: "a/Level1.json" and
    // "b/Level1.json" both give "Level1".
    return sm.GetSceneByName(Game::LevelManager::NameFromPath(path));
}

}  // namespace Zo::Managers::Scene
