#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/ui/UISystem.h"

namespace Zo::Boot {

// One pointer event as the game dispatched it: in the frame (the engine step, counted from 0) whose
// start delivered it, at a position in screen pixels, on a screen of that size.
struct ReplayEvent {
    long frame = 0;
    Platform::UISystem::PointerKind kind = Platform::UISystem::PointerKind::Down;
    int pointerId = 0;
    float x = 0, y = 0;
    int screenWidth = 0, screenHeight = 0;
    bool operator==(const ReplayEvent&) const = default;
};

// `count` frames in a row that each stepped the engine by `seconds`.
struct ReplaySteps {
    float seconds = 0;
    long count = 0;
    bool operator==(const ReplaySteps&) const = default;
};

// Everything a run depends on from outside: the seed, the stored state it started from, the screen,
// each frame's length and every pointer event. The same content played with it gives the same run.
struct Replay {
    static constexpr int Version = 1;
    // Limits a file is held to: far above any real run, low enough that a hostile one is refused.
    static constexpr long MaxFrames = 1'000'000'000;
    static constexpr float MaxFrameSeconds = 10.0f;
    static constexpr int MaxScreenSide = 65536;
    static constexpr int MaxPointerId = 1000;
    static constexpr std::uintmax_t MaxFileBytes = 256u << 20;

    std::uint64_t seed = 0x5EED;
    std::optional<std::string> prefs;        // prefs.json at the start; none when there was none
    std::optional<std::string> prefsBackup;  // its backup beside it, read when prefs.json is damaged
    int screenWidth = 0, screenHeight = 0;
    float dpi = 0;
    // A batch run: the bot played, and the run's flow (results, next levels) came from these.
    bool autoplay = false;
    int levels = 1;
    int onlyLevel = -1;
    long maxFrames = -1;
    std::vector<ReplaySteps> steps;
    std::vector<ReplayEvent> events;  // in frame order

    long Frames() const;
    std::string ToJson() const;
    bool operator==(const Replay&) const = default;
};

// Reads a replay from its text. Empty when it was read, else why not (one line); `out` is only
// changed when it was read.
std::string ParseReplay(const std::string& text, Replay& out);
// The same from a file, which must exist and be a sensible size.
std::string ReadReplay(const std::string& path, Replay& out);
// The stored state the replay starts from, put into `dataDir` (which must hold none yet).
std::string PutReplayState(const Replay& replay, const std::string& dataDir);
// The stored state of `dataDir` as a replay keeps it.
void TakeReplayState(const std::string& dataDir, Replay& replay);

// Writes down a run as it goes: pointer events as the UI dispatches them, frame lengths as the
// engine steps.
class ReplayRecorder {
public:
    explicit ReplayRecorder(Replay& replay) : replay(replay) {}
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    void Listen(Platform::UISystem& ui);
    // After each engine step of `seconds`.
    void Stepped(float seconds);

private:
    Replay& replay;
    Platform::UISystem* ui = nullptr;
    long frame = 0;
};

// Plays a replay's input back: before each engine step, the frame's pointer events; its length.
class ReplayPlayer {
public:
    explicit ReplayPlayer(const Replay& replay) : replay(replay) {}

    bool Done() const { return run >= replay.steps.size(); }
    long Frame() const { return frame; }
    // The length of the next frame (Done() must be false).
    float NextSeconds() const { return replay.steps[run].seconds; }
    // Queues the pointer events of the next frame, each on its own screen size.
    void Deliver(Platform::UISystem& ui);
    void Stepped();

private:
    const Replay& replay;
    std::size_t run = 0;  // the entry of replay.steps the next frame is in
    long inRun = 0;
    long frame = 0;
    std::size_t nextEvent = 0;
};

}  // namespace Zo::Boot
