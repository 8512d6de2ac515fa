#pragma once
// The world of a game-level test: the engine world (platform/support/EngineWorld.h), in-memory
// preferences behind PlayerPrefs, and a manager scene whose main manager has run its start-up as
// far as this world goes: it stops, with a log line, at the first manager the world lacks, and the
// event bus exists by then. Managers the test needs are added to it; the pools of the project's
// pooling asset are one call away.
#include <gtest/gtest.h>

#include <functional>

#include "core/CoreHelperTypes.h"
#include "core/assets/AssetManager.h"
#include "core/assets/SDKManager.h"
#include "core/economy/CurrencyManager.h"
#include "core/events/EventManager.h"
#include "core/managers/MainManager.h"
#include "core/pool/PoolObject.h"
#include "core/pool/PoolingManager.h"
#include "core/settings/SettingsManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/support/EngineWorld.h"

namespace Testing {

// The preferences and what the manager scene's authored references point at: a base ahead of the
// engine's world, so that they outlive the engine, as assets do in the game.
struct ManagerAssets : MemoryPrefs {
    Zo::Managers::AssetManager assets;
    Zo::Managers::SettingsManager settings;
    // The main money alone, as the game authors it.
    Zo::Managers::CurrencyManager currencies = [] {
        Zo::Managers::CurrencyManager wallet;
        wallet.currencies.resize(1);
        return wallet;
    }();
};

struct ManagerOptions {
    EngineOptions engine;
    // Hands the main manager the settings manager too, so its start-up reads the stored switches.
    bool settings = false;
    // Preferences stored before the start-up reads them.
    std::function<void(Platform::PrefsStore&)> stored;
    // Runs with the engine current, before the start-up: devices kept per engine go in here.
    std::function<void()> plugged;
};

class ManagerWorld : public ManagerAssets, public EngineWorld {
public:
    explicit ManagerWorld(const ManagerOptions& options = {}) : EngineWorld(options.engine) {
        if (options.stored) options.stored(prefs);
        if (options.plugged) options.plugged();
        Platform::GameObject* go = Platform::GameObject::Create("Managers");
        // Authored references go in before the manager wakes and runs its start-up.
        go->SetActive(false);
        main = go->AddComponent<Zo::Managers::MainManager>();
        main->assetManager = &assets;
        main->currencyManager = &currencies;
        if (options.settings) main->settingsManager = &settings;
        {
            Platform::LogCapture quiet;
            Platform::SetLogQuiet(true);
            go->SetActive(true);
            Platform::SetLogQuiet(false);
        }
    }

    Zo::Managers::EventManager& Bus() { return *main->GetEventManager(); }

    // The project's pools (the content's "PoolingAsset") on the manager object, filled as at
    // start-up; made on the first call. Needs the content database.
    Zo::Managers::PoolingManager* Pools() {
        if (pools) return pools;
        Platform::GameObject* root = Platform::GameObject::Create("Pool");
        pools = main->GetGameObject()->AddComponent<Zo::Managers::PoolingManager>();
        pools->poolParent = root->GetTransform();
        pools->poolingData = content->GetAsset<Zo::Managers::Pool::PoolingAsset>("PoolingAsset");
        main->poolingManager = pools;
        pools->Initialize();
        return pools;
    }

    Zo::Managers::MainManager* main = nullptr;
    Zo::Managers::PoolingManager* pools = nullptr;
};

// The plain manager scene as a test fixture: what the core tests start from.
class ManagerFixture : public ::testing::Test, public ManagerWorld {
protected:
    ManagerFixture() : ManagerWorld({.engine = {.types = &Zo::RegisterCoreHelperTypes}}) {}
};

}  // namespace Testing
