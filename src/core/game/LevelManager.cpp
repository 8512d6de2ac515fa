/*
 * Picks the level to play from the stored completed count and the stored order, and has the loader
 * bring it in, as a scene of its own or as a template copied into a shared scene. Initialize
 * settles the order and ends in LoadLevel, which puts the previous level away, starts the
 * asynchronous load and asks the loader to remove its own scene. A callback then finishes the
 * level and raises LevelLoaded. The main manager remembers the last scene and level object between
 * loads.
 */
#include "core/game/LevelManager.h"

#include "core/events/EventArgs.h"
#include "core/events/EventManager.h"
#include "core/game/LevelLoader.h"
#include "core/game/LevelProgress.h"
#include "core/managers/Level.h"
#include "core/managers/MainManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Instantiate.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneManager.h"
#include "platform/prefs/PlayerPrefs.h"

namespace Zo::Managers::Game {

namespace {

// The C++ remainder takes the sign of the dividend, so n is added and the remainder taken again:
// -1 with n = 3 gives 2. n must be above zero.
int PositiveMod(int value, int n) { return ((value % n) + n) % n; }

const char* TypeName(LevelTypes t) {
    switch (t) {
        case LevelTypes::Scene: return "Scene";
        case LevelTypes::Template: return "Template";
        default: return "None";
    }
}

// Destroy defers to the end of the frame, but the priority start-up that follows in this very
// frame must not see a stray level. A scene unloaded at once takes its objects with it, hooks
// included, so the object goes through a scratch scene.
void DestroyNow(Platform::GameObject* go) {
    auto& sm = Platform::Engine::Current().Scenes();
    Platform::Scene* active = sm.GetActiveScene();
    Platform::Scene* scratch = sm.CreateScene("(discarded level)");
    sm.MoveGameObjectToScene(go, scratch);
    sm.UnloadSceneNow(scratch);
    // Whatever the scratch scene did to the active scene, the one noted above is active again
    // afterwards.
    if (active && active->IsLoaded()) sm.SetActiveScene(active);
}

// Does nothing without a main manager or before its bus exists. The arguments are the caller's
// temporary, so a listener must copy what it wants to keep.
void RaiseLevelLoaded(const Events::LevelLoadedArgs& args) {
    if (EventManager* bus = MainManager::Events())
        bus->InvokeEvent(Events::EventTypes::LevelLoaded, &args);
}

}  // namespace

void LevelManager::Reflect(Platform::TypeBuilder<LevelManager>& t) {
    t.Field("levelType", &LevelManager::levelType)
        .Field("levelTemplates", &LevelManager::levelTemplates)
        .Field("templateLevelScene", &LevelManager::templateLevelScene)
        .Field("managerScene", &LevelManager::managerScene)
        .Field("scenes", &LevelManager::scenes)
        .Field("useManagerSceneLightingSettings", &LevelManager::useManagerSceneLightingSettings)
        .Field("isRandomAfterFinish", &LevelManager::isRandomAfterFinish)
        .Field("loopStartIndex", &LevelManager::loopStartIndex);
}

std::string LevelManager::NameFromPath(std::string_view buildPath) {
    size_t slash = buildPath.find_last_of('/');
    std::string_view file = slash == std::string_view::npos ? buildPath : buildPath.substr(slash + 1);
    // Searched only after the last slash, so a dot in a folder name cuts nothing: "a.b/Level3"
    // gives "Level3".
    size_t dot = file.find_last_of('.');
    return std::string(dot == std::string_view::npos ? file : file.substr(0, dot));
}

int LevelManager::LevelCount() const {
    return static_cast<int>(levelType == LevelTypes::Scene ? scenes.size() : levelTemplates.size());
}

void LevelManager::Initialize() {
    levelId = CompletedLevels();
    bool stored = Platform::PlayerPrefs::HasKey("LevelList");
    if (stored) {
        LevelList parsed;
        if (LevelList::FromJson(Platform::PlayerPrefs::GetString("LevelList"), parsed)) {
            levelList = std::move(parsed);
            if (levelType == LevelTypes::Scene || levelType == LevelTypes::Template) {
                // With 5 levels authored, a stored order of 3 is rebuilt at levelId 4 but kept at
                // levelId 5.
                int n = LevelCount();
                // Only during the first pass: later passes play a shortened order on purpose.
                if (static_cast<int>(levelList.levels.size()) != n && levelId < n) CreateLevelList();
            }
        } else {
            Platform::Log("LevelList: the stored level order is damaged; it is built anew");
            // Sends a damaged order down the same path as a missing one.
            stored = false;
        }
    }
    if (!stored) {
        Platform::Log("Create level List");
        CreateLevelList();
    }
    LoadLevel();
}

void LevelManager::CreateLevelList() {
    levelList.levels.clear();
    if (levelType == LevelTypes::Scene || levelType == LevelTypes::Template)
        for (int i = 0; i < LevelCount(); ++i) levelList.levels.push_back(i);
    Platform::PlayerPrefs::SetString("LevelList", levelList.ToJson());
}

int LevelManager::ChooseLevel() const {
    int n = LevelCount();
    if (n <= 0) return -1;
    int count = static_cast<int>(levelList.levels.size());
    // An empty order (type None, or an old build's) plays in natural order.
    int k = count > 0 ? levelList.levels[static_cast<size_t>(PositiveMod(levelId, count))] : levelId;
    // An order may name levels that are no longer authored, so its entry is wrapped too. With 5
    // levels, the order {2,7,1} and levelId 4, position 4 mod 3 = 1 holds 7, which plays level 2.
    return PositiveMod(k, n);
}

void LevelManager::LoadLevel() {
    auto& sm = Platform::Engine::Current().Scenes();
    // A waking loader sets itself here before Initialize; the search serves calls that come when
    // that reference is empty.
    if (!levelLoader) levelLoader = sm.FindObjectOfType<Scene::LevelLoader>();
    Scene::LevelLoader* loader = levelLoader.Get();
    if (!loader) {
        Platform::Log("LevelManager.LoadLevel: no LevelLoader in the loaded scenes; no level is loaded");
        return;
    }
    MainManager* main = MainManager::Instance();
    if (!main) return;
    int index = ChooseLevel();
    if (index < 0) {
        Platform::Log(std::string("LevelManager.LoadLevel: no levels are authored for level type ") +
                      TypeName(levelType) + "; no level is loaded");
        // The loader scene still has to go, and LoadSceneFinish still has to be raised, when there
        // is nothing to play.
        loader->UnloadLevel();
        return;
    }
    // Counted only after the early exits, so a call that loads nothing does not overtake a load
    // still under way.
    unsigned generation = ++loadGeneration;
    if (levelType == LevelTypes::Scene) {
        // The old scene must be looked up before its path is overwritten below. The path is empty
        // before the first level.
        if (!main->GetLastLoadedScene().empty()) {
            if (Platform::Scene* previous = Scene::SceneReference::FindLoaded(main->GetLastLoadedScene()))
                sm.UnloadSceneAsync(previous);
        }
        const Scene::SceneReference& chosen = scenes[static_cast<size_t>(index)];
        main->SetLastLoadedScene(chosen.ScenePath());
        // The loader runs the callback only on success, so a failed load raises no LevelLoaded.
        loader->LoadLevel(chosen, Platform::LoadSceneMode::Additive, [this, generation] { SceneLoaded(generation); });
    } else {
        Platform::Scene* templateScene = Scene::SceneReference::FindLoaded(templateLevelScene.ScenePath());
        if (Platform::GameObject* previous = main->GetLastLoadedLevelObject()) {
            if (templateScene) sm.UnloadSceneAsync(templateScene);
            Platform::Destroy(previous);
        } else if (templateScene) {
            // The copy went some other way; the scene must still not be loaded twice.
            sm.UnloadSceneAsync(templateScene);
        }
        loader->LoadLevel(templateLevelScene, Platform::LoadSceneMode::Additive,
                          [this, index, generation] { TemplateSceneLoaded(index, generation); });
    }
    // Can be asked for at once: the loader waits for its pending loads before it unloads. Outside
    // the callback, it also takes the loader scene away after a failed load.
    loader->UnloadLevel();
}

void LevelManager::SceneLoaded(unsigned generation) {
    if (generation != loadGeneration) return;
    RaiseLevelLoaded(Events::LevelLoadedArgs(loopStartIndex, static_cast<int>(scenes.size()), isRandomAfterFinish,
                                             true, useManagerSceneLightingSettings));
}

void LevelManager::TemplateSceneLoaded(int index, unsigned generation) {
    // If two loads overlap as generations 1 and 2, the callback carrying 1 stops here, before it
    // can remove or replace the newer level.
    if (generation != loadGeneration) return;
    auto& sm = Platform::Engine::Current().Scenes();
    MainManager* main = MainManager::Instance();
    // A level saved inside the template scene (or one left over) would start alongside the copy.
    std::vector<Platform::Ref<Platform::GameObject>> stray;
    // Collected as Refs and checked again before each removal, since removing one root also takes
    // any root nested under it.
    for (::Game::LevelRoot* root : sm.FindObjectsOfType<::Game::LevelRoot>(true)) stray.emplace_back(root->GetGameObject());
    for (auto& go : stray)
        if (go) DestroyNow(go.Get());

    Platform::GameObject* copy = nullptr;
    if (static_cast<size_t>(index) < levelTemplates.size() && levelTemplates[static_cast<size_t>(index)])
        copy = Platform::Instantiate(levelTemplates[static_cast<size_t>(index)].Get());
    else
        Platform::Log("LevelManager: level template " + std::to_string(index) + " is missing; the level is empty");
    if (main) {
        // A missing template is recorded as null; the next LoadLevel then has only the template
        // scene to unload.
        main->SetLastLoadedLevelObject(copy);
        main->SetLastLoadedScene(templateLevelScene.ScenePath());
    }
    if (copy) {
        // Placed in the template scene, the copy goes away with it when the next level unloads
        // that scene.
        if (Platform::Scene* target = sm.GetSceneByName(NameFromPath(templateLevelScene.ScenePath())))
            sm.MoveGameObjectToScene(copy, target);
    }
    // Raised after the copy is in place, and also for an empty level, so listeners are not left
    // waiting.
    RaiseLevelLoaded(Events::LevelLoadedArgs(loopStartIndex, static_cast<int>(levelTemplates.size()),
                                             isRandomAfterFinish, false, useManagerSceneLightingSettings));
}

}  // namespace Zo::Managers::Game
