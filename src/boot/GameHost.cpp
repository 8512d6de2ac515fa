#include "boot/GameHost.h"

#include <cmath>

#include "boot/GameTypes.h"
#include "core/assets/SDKManager.h"
#include "core/settings/HapticController.h"
#include "core/utility/GameRandom.h"
#include "platform/devices/Random.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/HeadlessAudioBackend.h"
#include "platform/audio/OpenALAudioBackend.h"
#include "platform/content/ContentDatabase.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/UISystem.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/devices/HapticsDevice.h"
#include "platform/devices/JsonlAnalyticsSink.h"
#include "platform/prefs/PrefsSystem.h"
#include "platform/prefs/PrefsStore.h"

namespace Zo::Boot {

namespace {
// The sound device for a game with speakers; the headless one for tests and batch runs.
std::unique_ptr<Platform::IAudioBackend> MakeAudioBackend(const GameOptions& o) {
    if (o.soundDevice) return Platform::OpenSoundDevice();
    return std::make_unique<Platform::HeadlessAudioBackend>();
}
}  // namespace

GameHost::GameHost(GameOptions o) : options(std::move(o)) {
    prefs = std::make_unique<Platform::PrefsStore>(options.dataDir);
    engine = std::make_unique<Platform::Engine>();
    // First, so that the rest reaches the stored preferences; its writes wait for the frame end.
    engine->AddSystem(std::make_unique<Platform::PrefsSystem>(*prefs));
    // Analytics time is the game's own real-time clock, so batch runs report the same figures.
    Platform::Engine* e = engine.get();
    analytics = std::make_unique<Platform::JsonlAnalyticsSink>(
        options.dataDir, [e] {
            // Whole milliseconds: the clock is a float sum, and its last digits are noise.
            return std::round(static_cast<double>(e->GetClock().unscaledTime) * 1000.0) / 1000.0;
        });
    haptics = std::make_unique<Platform::NullHapticsDevice>();
    // The engine's: they go with it.
    Zo::Managers::SDKManager::SetSink(analytics.get());
    Zo::Utility::HapticController::SetDevice(haptics.get());
    Zo::Utility::GameRandom().Seed(options.seed);
    Zo::Utility::CosmeticRandom().Seed(options.seed ^ 0x736f756e64ull);
    RegisterGameTypes();
    engine->AddSystem(std::make_unique<Platform::PhysicsWorld>());
    // Headless devices for now; the window plugs in here.
    engine->AddSystem(std::make_unique<Platform::AudioSystem>(MakeAudioBackend(options)));
    engine->AddSystem(std::make_unique<Platform::UISystem>());
    auto db = std::make_unique<Platform::ContentDatabase>(options.contentDir);
    content = db.get();
    engine->AddSystem(std::move(db));
}

// The engine commits what the quit and the scenes going wrote; the store outlives it.
GameHost::~GameHost() {
    if (engine) engine->Quit();
    engine.reset();
}

bool GameHost::Start() {
    if (!content->LoadProject()) {
        error = "cannot read the project settings in " + options.contentDir;
        return false;
    }
    if (auto* physics = engine->GetSystem<Platform::PhysicsWorld>()) {
        for (const auto& pair : content->Collisions()) physics->SetLayerCollision(pair.a, pair.b, pair.collides);
        physics->SetOptions(content->Physics());
    }
    if (!engine->Scenes().LoadScene("ManagerScene", Platform::LoadSceneMode::Single)) {
        error = "cannot load ManagerScene from " + options.contentDir;
        return false;
    }
    return true;
}

void GameHost::RunFrames(long frames, float frameSeconds) {
    for (long i = 0; i < frames && !engine->IsQuitting(); ++i) engine->Step(frameSeconds);
}

std::string GameHost::SaveProgress() {
    if (prefs->Save()) return {};
    return "the progress could not be saved in " + prefs->FilePath() + ": " + prefs->LastError();
}

}  // namespace Zo::Boot
