#include "core/managers/SceneLoader.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneManager.h"
#include "platform/prefs/PlayerPrefs.h"

void SceneLoader::Reflect(Platform::TypeBuilder<SceneLoader>& t) { t.Field("sceneNames", &SceneLoader::sceneNames); }

std::string SceneLoader::ChooseScene() const {
    if (sceneNames.empty()) return {};
    if (!Platform::PlayerPrefs::HasKey("Level")) return sceneNames.front();
    int n = static_cast<int>(sceneNames.size());
    int level = Platform::PlayerPrefs::GetInt("Level", 0);
    int index = ((level % n) + n) % n;  // a damaged negative value still picks a scene
    return sceneNames[static_cast<size_t>(index)];
}

void SceneLoader::Start() {
    std::string name = ChooseScene();
    if (!name.empty()) Platform::Engine::Current().Scenes().LoadScene(name, Platform::LoadSceneMode::Single);
}
