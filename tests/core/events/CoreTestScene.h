#pragma once
// A minimal manager scene for the core tests: a fresh engine, in-memory preferences and a main
// manager whose start-up has created the event bus. Managers the test needs are added to it.
#include <gtest/gtest.h>

#include "core/CoreHelperTypes.h"
#include "core/assets/AssetManager.h"
#include "core/assets/SDKManager.h"
#include "core/events/EventManager.h"
#include "core/managers/MainManager.h"
#include "core/pool/PoolingManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PrefsStore.h"

namespace CoreTest {

class CoreScene : public ::testing::Test {
protected:
    CoreScene() {
        Zo::RegisterCoreHelperTypes();
        Platform::PlayerPrefs::SetStore(&prefs);
        Platform::GameObject* go = Platform::GameObject::Create("ManagerRoot");
        // Authored references go in before the manager wakes and runs its start-up.
        go->SetActive(false);
        main = go->AddComponent<Zo::Managers::MainManager>();
        main->assetManager = &assets;
        {
            // The start-up stops, with a log line, at the first manager this scene lacks; the
            // bus exists by then.
            Platform::LogCapture quiet;
            Platform::SetLogQuiet(true);
            go->SetActive(true);
            Platform::SetLogQuiet(false);
        }
    }
    ~CoreScene() override { Platform::PlayerPrefs::SetStore(nullptr); }

    Zo::Managers::EventManager& Bus() { return *main->GetEventManager(); }

    Platform::Engine engine;
    Platform::PrefsStore prefs;
    Zo::Managers::AssetManager assets;
    Zo::Managers::MainManager* main = nullptr;
};

}  // namespace CoreTest
