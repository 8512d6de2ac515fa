#pragma once
// The world every engine-level test starts from: a fresh engine (it becomes the current one) with
// the devices the test asks for, each the headless one the game runs with in tests. Worlds of the
// layers above build on this one (core/support/ManagerWorld.h and the worlds beside their tests).
//
// Whatever the engine's objects point at (clips, mixers, assets, preferences) must outlive it, as
// it does in the game: a world that owns such things keeps them in a base listed ahead of this
// one, so they are made first and go last.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/HeadlessAudioBackend.h"
#include "platform/content/ContentDatabase.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Screen.h"
#include "platform/ui/UISystem.h"

namespace Testing {

// What the engine gets, plugged in in this order.
struct EngineOptions {
    bool audio = false;    // an AudioSystem over the headless backend
    // With `audio`: this device instead of the headless one (moved from; a loopback device, say).
    std::unique_ptr<Platform::IAudioBackend>* audioBackend = nullptr;
    bool physics = false;  // a PhysicsWorld
    // The project's content database (LASTSPOT_SOURCE_DIR/content) with the project file read: layers,
    // tags and, with physics, the layer collision table.
    bool content = false;
    bool ui = false;  // a UISystem on a screen reset to its default size (reset again at the end)
    // Registers the reflected types the test reads, before any system is plugged in.
    void (*types)() = nullptr;
};

class EngineWorld {
public:
    explicit EngineWorld(EngineOptions options = {}) : resetsScreen(options.ui) {
        if (options.types) options.types();
        if (options.audio) {
            std::unique_ptr<Platform::IAudioBackend> device;
            if (options.audioBackend) device = std::move(*options.audioBackend);
            if (!device) device = std::make_unique<Platform::HeadlessAudioBackend>();
            engine.AddSystem(std::make_unique<Platform::AudioSystem>(std::move(device)));
            audioSystem = engine.GetSystem<Platform::AudioSystem>();
            audioDevice = audioSystem->Headless();
        }
        if (options.physics) {
            engine.AddSystem(std::make_unique<Platform::PhysicsWorld>());
            physics = engine.GetSystem<Platform::PhysicsWorld>();
        }
        if (options.content) {
            auto db = std::make_unique<Platform::ContentDatabase>(LASTSPOT_SOURCE_DIR "/content");
            content = db.get();
            engine.AddSystem(std::move(db));
            if (!content->LoadProject()) ADD_FAILURE() << "cannot read the project file";
            if (physics) {
                for (const Platform::LayerPair& row : content->Collisions())
                    physics->SetLayerCollision(row.a, row.b, row.collides);
                physics->SetOptions(content->Physics());
            }
        }
        if (options.ui) {
            Platform::Screen::Reset();
            engine.AddSystem(std::make_unique<Platform::UISystem>());
            ui = engine.GetSystem<Platform::UISystem>();
        }
    }
    ~EngineWorld() {
        if (resetsScreen) Platform::Screen::Reset();
    }
    EngineWorld(const EngineWorld&) = delete;
    EngineWorld& operator=(const EngineWorld&) = delete;

    Platform::Engine engine;
    Platform::AudioSystem* audioSystem = nullptr;
    Platform::HeadlessAudioBackend* audioDevice = nullptr;
    Platform::PhysicsWorld* physics = nullptr;
    Platform::ContentDatabase* content = nullptr;
    Platform::UISystem* ui = nullptr;

private:
    bool resetsScreen = false;
};

// In-memory preferences behind PlayerPrefs for as long as this lives. A world lists it as a base
// ahead of EngineWorld, so the store is there before the first object wakes and after the last goes.
struct MemoryPrefs {
    MemoryPrefs() { Platform::PlayerPrefs::SetStore(&prefs); }
    ~MemoryPrefs() { Platform::PlayerPrefs::SetStore(nullptr); }
    MemoryPrefs(const MemoryPrefs&) = delete;
    MemoryPrefs& operator=(const MemoryPrefs&) = delete;

    Platform::PrefsStore prefs;
};

}  // namespace Testing
