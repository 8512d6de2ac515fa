#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace Platform {
class Engine;
class ContentDatabase;
class PrefsStore;
class JsonlAnalyticsSink;
class IHapticsDevice;
}  // namespace Platform

namespace Zo::Boot {

struct GameOptions {
    std::string dataDir;     // where prefs.json and analytics.jsonl live (made when missing)
    std::string contentDir;  // the content root
    uint64_t seed = 0x5EED;  // the game's random source
    bool soundDevice = false;  // play through the sound card (else the headless audio backend)
};

// One running game: stored preferences, the engine with its systems, the content, the devices.
// The executable, whole-game tests and benchmarks all start the game through it.
class GameHost {
public:
    explicit GameHost(GameOptions options);
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    // Loads the project and "ManagerScene"; the start-up sequence runs as the scene wakes.
    // False (with Error()) when the content cannot be read at all.
    bool Start();
    void RunFrames(long frames, float frameSeconds = 1.0f / 60.0f);
    // Writes what of the stored progress is pending: changes made since the last frame end (the
    // engine writes once per frame), or a write that failed. Empty when all of it is on disk,
    // else why it is not.
    std::string SaveProgress();

    Platform::Engine& GetEngine() { return *engine; }
    Platform::ContentDatabase& Content() { return *content; }
    Platform::PrefsStore& Prefs() { return *prefs; }
    const std::string& Error() const { return error; }

private:
    GameOptions options;
    std::unique_ptr<Platform::PrefsStore> prefs;
    std::unique_ptr<Platform::JsonlAnalyticsSink> analytics;
    std::unique_ptr<Platform::IHapticsDevice> haptics;
    std::unique_ptr<Platform::Engine> engine;
    Platform::ContentDatabase* content = nullptr;  // owned by the engine as a system
    std::string error;
};

}  // namespace Zo::Boot
