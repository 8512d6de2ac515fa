#include "core/managers/MainManager.h"

#include "core/assets/AssetManager.h"
#include "core/assets/RemoteConfigManager.h"
#include "core/assets/SDKManager.h"
#include "core/economy/CurrencyManager.h"
#include "core/events/EventManager.h"
#include "core/game/GameManager.h"
#include "core/managers/EditorGameSettings.h"
#include "core/managers/ManagerInterfaces.h"
#include "core/managers/ShopManager.h"
#include "core/pool/PoolingManager.h"
#include "core/settings/HapticController.h"
#include "core/settings/SettingsManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneManager.h"

namespace Zo::Managers {

void MainManager::Reflect(Platform::TypeBuilder<MainManager>& t) {
    t.Field("editorGameSettings", &MainManager::editorGameSettings)
        .Field("gameManager", &MainManager::gameManager)
        .Field("audioManager", &MainManager::audioManager)
        .Field("inputManager", &MainManager::inputManager)
        .Field("menuManager", &MainManager::menuManager)
        .Field("currencyDropManager", &MainManager::currencyDropManager)
        .Field("currencyManager", &MainManager::currencyManager)
        .Field("assetManager", &MainManager::assetManager)
        .Field("sdkManager", &MainManager::sdkManager)
        .Field("settingsManager", &MainManager::settingsManager)
        .Field("poolingManager", &MainManager::poolingManager)
        .Field("shopManager", &MainManager::shopManager)
        .Field("carShowRoom", &MainManager::carShowRoom);
    t.Method("Initialize", &MainManager::Initialize);
}

MainManager::MainManager() : remoteConfigManager(std::make_unique<RemoteConfigManager>()) {}
MainManager::~MainManager() = default;

Game::GameManager* MainManager::GetGameManager() const { return gameManager.Get(); }
IAudioManager* MainManager::GetAudioManager() const { return audioManager.Get(); }
IInputManager* MainManager::GetInputManager() const { return inputManager.Get(); }
IMenuManager* MainManager::GetMenuManager() const { return menuManager.Get(); }
ICarShowroom* MainManager::GetCarShowRoom() const { return carShowRoom.Get(); }
ICurrencyDropManager* MainManager::GetCurrencyDropManager() const { return currencyDropManager.Get(); }
PoolingManager* MainManager::GetPoolingManager() const { return poolingManager.Get(); }
SDKManager* MainManager::GetSdkManager() const { return sdkManager.Get(); }

Utility::HapticController* MainManager::GetHaptics() {
    Platform::GameObject* go = GetGameObject();
    auto* haptics = go->GetComponent<Utility::HapticController>();
    return haptics ? haptics : go->AddComponent<Utility::HapticController>();
}

namespace {
// The id of the awake main manager: a destroyed one resolves to nothing.
Platform::ObjectId& Awakened() {
    static Platform::ObjectId id;
    return id;
}
}  // namespace

MainManager* MainManager::Instance() {
    // Checked for its type too: a later engine (tests make one each) may reuse the slot.
    Platform::ObjectTable* table = Platform::ObjectTable::CurrentOrNull();
    if (auto* main = table ? dynamic_cast<MainManager*>(table->Resolve(Awakened())) : nullptr) return main;
    // Called from the manager scene before the main manager has woken.
    if (Platform::Engine::HasCurrent()) {
        if (auto* found = Platform::Engine::Current().Scenes().FindObjectOfType<MainManager>()) return found;
    }
    Platform::Log("MainManager: no manager scene is loaded; the call reaches no manager");
    return nullptr;
}

EventManager* MainManager::Events() {
    MainManager* main = Instance();
    return main ? main->GetEventManager() : nullptr;
}

PoolingManager* MainManager::Pools() {
    MainManager* main = Instance();
    return main ? main->GetPoolingManager() : nullptr;
}

void MainManager::OnDestroy() {
    if (Awakened() == Id()) Awakened() = {};
}

void MainManager::Awake() {
    Awakened() = Id();
    auto& clock = Platform::Engine::Current().GetClock();
    clock.vSyncCount = 0;
    clock.targetFrameRate = 60;
    Initialize();
}

namespace {
// A manager the scene must provide: its absence stops the start-up, loudly.
template <class T>
bool Require(T* manager, int step, const char* name) {
    if (manager) return true;
    Platform::Log(std::string("MainManager.Initialize: step ") + std::to_string(step) + ": " + name +
                  " is missing in ManagerScene; start-up stops here");
    return false;
}
}  // namespace

void MainManager::Initialize() {
    // A second run (the start through the empty scene) keeps the managers and the bus with all its
    // listeners; replacing the bus would cut every earlier listener off. It only brings the level
    // flow back if the loader is gone.
    if (initializedOnce) {
        Platform::Log("MainManager.Initialize: already initialised; reloading the level flow only");
        auto& sm = Platform::Engine::Current().Scenes();
        if (!sm.GetSceneByName("LevelLoaderScene")) sm.LoadScene("LevelLoaderScene", Platform::LoadSceneMode::Additive);
        return;
    }
    initializedOnce = true;

    if (!Require(assetManager.Get(), 1, "assetManager")) return;
    assetManager->Initialize();

    eventManager = std::make_unique<EventManager>();
    eventManager->Initialize();
    GetHaptics();  // made now rather than at the first crash, in the middle of a race

    if (!Require(currencyManager.Get(), 3, "currencyManager")) return;
    currencyManager->Initialize();

    if (!Require(settingsManager.Get(), 4, "settingsManager")) return;
    settingsManager->Initialize();

    // Like the menus, the showroom is the game's own scene's; tests and tools run without it.
    if (carShowRoom) carShowRoom->Initialize();
    else Platform::Log("MainManager.Initialize: step 5: no carShowRoom in ManagerScene; the game runs without the showroom");
    // A scene without menus (tests, tools) still plays; the game's own scene has them.
    if (menuManager) menuManager->Initialize();
    else Platform::Log("MainManager.Initialize: step 6: no menuManager in ManagerScene; the game runs without menus");

    if (!Require(sdkManager.Get(), 7, "sdkManager")) return;
    sdkManager->Initialize();

    if (!Require(poolingManager.Get(), 8, "poolingManager")) return;
    poolingManager->Initialize();

    if (!Require(audioManager.Get(), 9, "audioManager")) return;
    audioManager->Initialize();
    if (!Require(gameManager.Get(), 10, "gameManager")) return;
    gameManager->Initialize();
    if (!Require(inputManager.Get(), 11, "inputManager")) return;
    inputManager->Initialize();

    Platform::Engine::Current().Scenes().LoadScene("LevelLoaderScene", Platform::LoadSceneMode::Additive);
}

namespace {
Platform::Routine UnloadAfter(std::string sceneName) {
    co_await Platform::WaitSeconds{1.0f};
    Platform::Engine::Current().Scenes().UnloadSceneAsync(sceneName);
}
}  // namespace

void MainManager::UnloadScene(const std::string& sceneName) { StartRoutine(UnloadAfter(sceneName)); }

}  // namespace Zo::Managers
