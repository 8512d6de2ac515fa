#include "core/game/LevelLoader.h"

#include "core/events/EventRunner.h"
#include "core/game/LevelManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneManager.h"

namespace Zo::Managers::Scene {

namespace {
constexpr const char* LoaderSceneName = "LevelLoaderScene";
}

void LevelLoader::Reflect(Platform::TypeBuilder<LevelLoader>& t) { t.Field("levelManager", &LevelLoader::levelManager); }

void LevelLoader::Awake() {
    if (!levelManager) {
        Platform::Log("LevelLoader: no level manager is set; no level is loaded");
        UnloadLevel();
        return;
    }
    // This loader, not an older one whose scene is still on its way out.
    levelManager->levelLoader = this;
    levelManager->Initialize();
}

void LevelLoader::LoadLevel(const SceneReference& levelScene, Platform::LoadSceneMode mode,
                            std::function<void()> callback) {
    if (!IsActiveAndEnabled()) return;
    ++pendingLoads;
    StartRoutine(LoadRoutine(levelScene.ScenePath(), mode, std::move(callback)));
}

Platform::Routine LevelLoader::LoadRoutine(std::string path, Platform::LoadSceneMode mode,
                                           std::function<void()> callback) {
    const std::shared_ptr<Platform::AsyncOperation> op = Platform::Engine::Current().Scenes().LoadSceneAsync(path, mode);
    while (!op->IsDone()) co_await Platform::NextFrame{};
    if (op->Succeeded()) {
        if (callback) callback();
    } else {
        Platform::Log("LevelLoader: the level scene '" + path + "' could not be loaded");
    }
    --pendingLoads;
}

void LevelLoader::UnloadLevel() { StartRoutine(UnloadRoutine()); }

Platform::Routine LevelLoader::UnloadRoutine() {
    co_await Platform::WaitSeconds{1.0f};
    // A load slower than the second would be cut off with the scene: wait for it.
    while (pendingLoads > 0) co_await Platform::NextFrame{};
    auto& sm = Platform::Engine::Current().Scenes();
    Platform::Scene* own = GetGameObject()->GetScene();
    // Its own loader scene: a newer one may already be loaded under the same name.
    if (own && own->GetName() == LoaderSceneName) sm.UnloadSceneAsync(own);
    else sm.UnloadSceneAsync(LoaderSceneName);
    Events::EventRunner::LoadSceneFinish();
}

}  // namespace Zo::Managers::Scene
