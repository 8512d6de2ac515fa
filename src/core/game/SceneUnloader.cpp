/*
 * Clears the loaded scenes down to the empty and manager scenes, makes sure the manager scene is
 * there, and then starts the main manager. It runs as a routine because each unload or load in
 * these steps must finish before the next begins.
 */
#include "core/game/SceneUnloader.h"

#include "core/managers/MainManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneManager.h"

namespace Zo::Managers::Scene {

void SceneUnloader::Reflect(Platform::TypeBuilder<SceneUnloader>&) {}

void SceneUnloader::Start() { StartRoutine(UnloadScenes()); }

Platform::Routine SceneUnloader::UnloadScenes() {
    auto& sm = Platform::Engine::Current().Scenes();
    bool managerScenePresent = false;
    size_t i = 0;
    // The count is read anew on each pass because it shrinks: with EmptyScene, A and B, unloading
    // A at 1 moves B to 1.
    while (i < sm.SceneCount()) {
        Platform::Scene* scene = sm.GetSceneAt(i);
        if (scene->GetName() == "EmptyScene") {
            ++i;
        } else if (scene->GetName() == "ManagerScene") {
            managerScenePresent = true;
            ++i;
        } else {
            const std::shared_ptr<Platform::AsyncOperation> op = sm.UnloadSceneAsync(scene);
            while (!op->IsDone()) co_await Platform::NextFrame{};
            // The next scene has moved up to this position; one that would not go is stepped over.
            if (!op->Succeeded()) ++i;
        }
    }
    if (!managerScenePresent) {
        const std::shared_ptr<Platform::AsyncOperation> op = sm.LoadSceneAsync("ManagerScene", Platform::LoadSceneMode::Additive);
        while (!op->IsDone()) co_await Platform::NextFrame{};
        if (!op->Succeeded()) {
            Platform::Log("SceneUnloader: ManagerScene could not be loaded; the game does not start");
            co_return;
        }
    }
    // MainManager::Awake already calls Initialize; after that, this call only loads
    // LevelLoaderScene again if it is gone, for example cleared by the loop above.
    if (MainManager* main = MainManager::Instance()) main->Initialize();
    sm.UnloadSceneAsync("EmptyScene");
}

}  // namespace Zo::Managers::Scene
