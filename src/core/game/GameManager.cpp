#include "core/game/GameManager.h"

#include <algorithm>
#include <cstdint>

#include "core/economy/ScoreController.h"
#include "core/events/EventArgs.h"
#include "core/events/EventManager.h"
#include "core/events/EventRunner.h"
#include "core/game/LevelProgress.h"
#include "core/game/SceneReference.h"
#include "core/managers/EditorGameSettings.h"
#include "core/managers/Level.h"
#include "core/managers/MainManager.h"
#include "core/managers/ZoBehaviour.h"
#include "core/utility/ListExtension.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneManager.h"
#include "platform/prefs/PlayerPrefs.h"

namespace Zo::Managers::Game {

using Events::EventTypes;
using Events::Listener;

void GameManager::Reflect(Platform::TypeBuilder<GameManager>& t) {
    t.Field("level", &GameManager::level)
        .Field("scoreController", &GameManager::scoreController)
        // The level order is built from these, one entry per level.
        .Field("tutorialLevelCount", &GameManager::tutorialLevelCount, 0, MaxLevels)
        .Field("totalLevelCount", &GameManager::totalLevelCount, 0, MaxLevels)
        .Field("shuffle", &GameManager::shuffle);
}

void GameManager::Initialize() {
    EventManager* bus = MainManager::Events();
    if (!bus) return;
    bus->Register(EventTypes::LevelRestart, Listener::Make(this, &GameManager::LoadLevel));
    bus->Register(EventTypes::LevelFinish, Listener::Make(this, &GameManager::LoadLevel));
    bus->Register(EventTypes::LevelSuccess, Listener::Make(this, &GameManager::LevelSuccess));
    bus->Register(EventTypes::LevelLoaded, Listener::Make(this, &GameManager::LevelLoaded));
    // After the game manager's own LevelSuccess: the stored level index moves on first.
    if (scoreController) scoreController->Initialize();
    else Platform::Log("GameManager.Initialize: no score controller is set; no score is kept");
}

void GameManager::LoadLevel(const Events::EventArgs*) {
    Platform::Engine::Current().Scenes().LoadScene("LevelLoaderScene", Platform::LoadSceneMode::Additive);
}

void GameManager::LevelLoaded(const Events::EventArgs* args) {
    MainManager* main = MainManager::Instance();
    if (const auto* loaded = dynamic_cast<const Events::LevelLoadedArgs*>(args)) {
        if (!loaded->useManagerSceneLightSettings && main) {
            if (Platform::Scene* s = Scene::SceneReference::FindLoaded(main->GetLastLoadedScene()))
                Platform::Engine::Current().Scenes().SetActiveScene(s);
        }
        tutorialLevelCount = loaded->tutorialLevelCount;
        totalLevelCount = loaded->totalLevelCount;
        shuffle = loaded->shuffle;
    }
    // Each level gets a physics world built afresh, so the same level replays identically.
    if (auto* physics = Platform::Engine::Current().GetSystem<Platform::PhysicsWorld>()) physics->ResetWorld();
    ZoBehaviour::Initialize();
    // Without settings the game waits for a touch, as the default control type does.
    const EditorGameSettings* settings = main->GetEditorGameSettings();
    ControllerType control = settings ? settings->controllerType : ControllerType::HoldDown;
    if (control == ControllerType::None) {
        Events::EventRunner::LevelStart();
        return;
    }
    if (EventManager* bus = main->GetEventManager()) {
        // A level left before its first touch must not leave a second start behind.
        Listener start = Listener::Make(this, &GameManager::StartGame);
        bus->Unregister(EventTypes::OnHoldStart, start);
        bus->Register(EventTypes::OnHoldStart, start);
    }
}

void GameManager::StartGame(const Events::EventArgs*) {
    Events::EventRunner::LevelStart();
    if (EventManager* bus = MainManager::Events())
        bus->Unregister(EventTypes::OnHoldStart, Listener::Make(this, &GameManager::StartGame));
}

LevelList GameManager::CreateLevelList() const {
    LevelList list;
    for (int i = 0; i < totalLevelCount; ++i) list.levels.push_back(i);
    return list;
}

void GameManager::LevelSuccess(const Events::EventArgs*) {
    const int completed = RecordLevelCompleted();

    LevelList stored;
    // A missing or damaged order is rebuilt by the level manager at the next load.
    if (!LevelList::FromJson(Platform::PlayerPrefs::GetString("LevelList"), stored)) return;
    const int s = static_cast<int>(stored.levels.size());
    if (s == 0) return;
    // In 64 bits: the count may be at its largest.
    const std::int64_t since = static_cast<std::int64_t>(completed) - totalLevelCount;
    if (completed != s && !(completed > 0 && since % s == 0)) return;

    // A new pass over the levels after the tutorial ones.
    LevelList next = CreateLevelList();
    const size_t drop = static_cast<size_t>(std::clamp(tutorialLevelCount, 0, static_cast<int>(next.levels.size())));
    next.levels.erase(next.levels.begin(), next.levels.begin() + static_cast<std::ptrdiff_t>(drop));
    if (next.levels.empty())
        Platform::Log("GameManager: loopStartIndex leaves no levels for the later passes; they play in natural order");
    if (shuffle) Zo::Extensions::ListExtension::Shuffle(next.levels);
    Platform::PlayerPrefs::SetString("LevelList", next.ToJson());
}

}  // namespace Zo::Managers::Game
