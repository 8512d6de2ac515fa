#pragma once
#include <functional>
#include <string>

#include "core/game/SceneReference.h"
#include "platform/core/Component.h"
#include "platform/core/DataAsset.h"

namespace Platform {
enum class LoadSceneMode;
class Routine;
}  // namespace Platform

namespace Zo::Managers::Game {
class LevelManager;
}

namespace Zo::Managers::Scene {

// Lives in "LevelLoaderScene", which is loaded anew for every level: when created it asks the
// level manager to choose and load the level, then takes its own scene away again.
class LevelLoader : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<LevelLoader>& t);

    Platform::AssetRef<Game::LevelManager> levelManager;

    void Awake() override;

    // Loads the scene asynchronously, polls once per frame, then runs `callback`.
    void LoadLevel(const SceneReference& levelScene, Platform::LoadSceneMode mode, std::function<void()> callback);
    // After one second of game time, and never before the level loads started here have
    // finished, unloads the loader scene and raises LoadSceneFinish.
    void UnloadLevel();

    bool IsLoading() const { return pendingLoads > 0; }

private:
    Platform::Routine LoadRoutine(std::string path, Platform::LoadSceneMode mode, std::function<void()> callback);
    Platform::Routine UnloadRoutine();
    int pendingLoads = 0;
};

}  // namespace Zo::Managers::Scene
