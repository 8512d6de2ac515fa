#pragma once
#include <memory>
#include <string>

#include "core/managers/UtilityManager.h"
#include "platform/core/Component.h"
#include "platform/core/DataAsset.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace Platform {
template <class T>
class TypeBuilder;
}
class EditorGameSettings;
class ShopManager;

namespace Zo::Managers::Game {
class GameManager;
}
namespace Zo::Utility {
class HapticController;
}

namespace Zo::Managers {

class EventManager;
class SettingsManager;
class CurrencyManager;
class PoolingManager;
class AssetManager;
class SDKManager;
class RemoteConfigManager;
class IAudioManager;
class IInputManager;
class IMenuManager;
class ICarShowroom;
class ICurrencyDropManager;

// The root of all managers, in "ManagerScene". When it wakes it fixes the frame rate and runs the
// start-up sequence; everything else reaches the managers through MainManager::Instance().
class MainManager : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<MainManager>& t);
    MainManager();
    ~MainManager() override;

    // The one way in for game code: the main manager of the loaded manager scene. In a world
    // without one it is none, with a log line; nothing is made on the spot (a main manager
    // without its scene would be half built).
    static MainManager* Instance();
    // Instance()'s bus and pools, or none: the two most reached for.
    static EventManager* Events();
    static PoolingManager* Pools();

    void Awake() override;
    void OnDestroy() override;
    // The start-up sequence, in its fixed order. Safe to run again (see the .cpp).
    void Initialize();
    void UnloadScene(const std::string& sceneName);
    bool IsInitialized() const { return initializedOnce; }

    EditorGameSettings* GetEditorGameSettings() const { return editorGameSettings.Get(); }
    Game::GameManager* GetGameManager() const;
    IAudioManager* GetAudioManager() const;
    IInputManager* GetInputManager() const;
    IMenuManager* GetMenuManager() const;
    ICarShowroom* GetCarShowRoom() const;
    ::ShopManager* GetShopManager() const { return shopManager.Get(); }
    // The currency drop effects, or none in a scene without them.
    ICurrencyDropManager* GetCurrencyDropManager() const;
    CurrencyManager* GetCurrencyManager() const { return currencyManager.Get(); }
    EventManager* GetEventManager() const { return eventManager.get(); }
    SettingsManager* GetSettingsManager() const { return settingsManager.Get(); }
    PoolingManager* GetPoolingManager() const;
    AssetManager* GetAssetManager() const { return assetManager.Get(); }
    SDKManager* GetSdkManager() const;
    RemoteConfigManager* GetRemoteConfigManager() const { return remoteConfigManager.get(); }
    UtilityManager& GetUtilityManager() { return utilityManager; }
    // Made on the main manager's object at the first pulse.
    Utility::HapticController* GetHaptics();

    const std::string& GetLastLoadedScene() const { return lastLoadedScene; }
    void SetLastLoadedScene(std::string path) { lastLoadedScene = std::move(path); }
    Platform::GameObject* GetLastLoadedLevelObject() const { return lastLoadedLevelObject.Get(); }
    void SetLastLoadedLevelObject(Platform::GameObject* go) { lastLoadedLevelObject = go; }

    // Authored references (content fills them).
    Platform::AssetRef<EditorGameSettings> editorGameSettings;
    Platform::Ref<Game::GameManager> gameManager;
    Platform::Ref<IAudioManager> audioManager;
    Platform::Ref<IInputManager> inputManager;
    Platform::Ref<IMenuManager> menuManager;
    Platform::Ref<ICurrencyDropManager> currencyDropManager;
    Platform::AssetRef<CurrencyManager> currencyManager;
    Platform::AssetRef<AssetManager> assetManager;
    Platform::Ref<SDKManager> sdkManager;
    Platform::AssetRef<SettingsManager> settingsManager;
    Platform::Ref<PoolingManager> poolingManager;
    Platform::AssetRef<::ShopManager> shopManager;
    Platform::Ref<ICarShowroom> carShowRoom;

private:
    std::unique_ptr<EventManager> eventManager;
    UtilityManager utilityManager;
    std::unique_ptr<RemoteConfigManager> remoteConfigManager;
    std::string lastLoadedScene;
    Platform::Ref<Platform::GameObject> lastLoadedLevelObject;
    bool initializedOnce = false;
};

}  // namespace Zo::Managers
