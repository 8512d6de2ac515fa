/*
 * Picks one scene name by stored progress and loads it from Start in Single mode; an empty list
 * loads nothing.
 */
#include "core/managers/SceneLoader.h"

#include "core/game/LevelProgress.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneManager.h"
#include "platform/prefs/PlayerPrefs.h"

void SceneLoader::Reflect(Platform::TypeBuilder<SceneLoader>& t) { t.Field("sceneNames", &SceneLoader::sceneNames); }

std::string SceneLoader::ChooseScene() const {
    if (sceneNames.empty()) return {};
    if (!Platform::PlayerPrefs::HasKey("Level")) return sceneNames.front();
    int n = static_cast<int>(sceneNames.size());
    // The remainder wraps progress round the list: with 3 names and 7 completed levels, 7 % 3 = 1
    // picks the second.
    int index = Zo::Managers::Game::CompletedLevels() % n;
    return sceneNames[static_cast<size_t>(index)];
}

void SceneLoader::Start() {
    std::string name = ChooseScene();
    if (!name.empty()) Platform::Engine::Current().Scenes().LoadScene(name, Platform::LoadSceneMode::Single);
}
