#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/game/LevelList.h"
#include "core/game/LevelTypes.h"
#include "core/game/SceneReference.h"
#include "platform/core/DataAsset.h"
#include "platform/core/Ref.h"

namespace Zo::Managers::Scene {
class LevelLoader;
}

namespace Zo::Managers::Game {

// The authored levels and the choice of the next one: reads the stored level index and order,
// then loads the chosen level through the loader, as a scene of its own or as a template copy.
class LevelManager : public Platform::DataAsset {
public:
    static void Reflect(Platform::TypeBuilder<LevelManager>& t);

    LevelTypes levelType = LevelTypes::None;
    // Read when a level is first played, not with the list: start-up reads none of the twenty.
    std::vector<Platform::DeferredTemplateRef> levelTemplates;
    Scene::SceneReference templateLevelScene;
    Scene::SceneReference managerScene;
    std::vector<Scene::SceneReference> scenes;
    bool useManagerSceneLightingSettings = true;
    bool isRandomAfterFinish = false;
    int loopStartIndex = 0;
    int levelId = 0;
    LevelList levelList;
    Platform::Ref<Scene::LevelLoader> levelLoader;

    int LevelId() const { return levelId; }
    LevelTypes LevelType() const { return levelType; }

    // Reads "Level" and "LevelList" (rebuilding a missing, damaged or outgrown order), then loads.
    void Initialize();
    void LoadLevel();
    // The natural order 0 .. n-1 of the current mode, stored as "LevelList".
    void CreateLevelList();
    // "scenes/Level3.json" -> "Level3".
    static std::string NameFromPath(std::string_view buildPath);

    // Scenes in scene mode, templates otherwise.
    int LevelCount() const;
    // The index of the level to play for levelId and the order; -1 when no level is authored.
    int ChooseLevel() const;

private:
    void SceneLoaded(unsigned generation);
    void TemplateSceneLoaded(int index, unsigned generation);
    // Only the latest load may finish: an overtaken one must not announce an old level.
    unsigned loadGeneration = 0;
};

}  // namespace Zo::Managers::Game
