// Whole-game benchmarks on the authored levels: how fast a level simulates headless with the bot
// driving (game seconds per wall second, one core), and how long a level change takes (the
// closing transition's LevelFinish until the next level is loaded and started by a touch).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "BenchRun.h"
#include "boot/AutoplayRun.h"
#include "boot/GameHost.h"
#include "core/events/EventManager.h"
#include "core/events/EventRunner.h"
#include "core/events/Listener.h"
#include "core/game/LevelList.h"
#include "core/managers/MainManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/UISystem.h"

namespace {

namespace fs = std::filesystem;
using Zo::Managers::Events::EventTypes;

constexpr int LevelCount = 5;

// The bot plays level K over and over (wins and fails restart it); one iteration is one game
// second of frames.
void BM_LevelSimulation(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const fs::path dir = FreshBenchDir("sim" + std::to_string(level));
    Zo::Boot::AutoplayRun run(EndlessLevel(level, dir));
    if (!run.Start()) {
        state.SkipWithError(run.Error().c_str());
        return;
    }
    const int framesPerSecond = static_cast<int>(1.0f / Zo::Boot::AutoplayRun::FrameSeconds + 0.5f);
    double gameSeconds = 0;
    for (auto _ : state) {
        for (int i = 0; i < framesPerSecond; ++i) run.Step();
        gameSeconds += 1.0;
    }
    state.counters["game_s_per_wall_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    state.counters["levels_played"] = static_cast<double>(run.Report().levels.size());
    Platform::SetLogQuiet(false);
    fs::remove_all(dir);
}
BENCHMARK(BM_LevelSimulation)->DenseRange(0, LevelCount - 1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// LevelFinish (with the stored level pinned to K) until the next copy of level K has loaded and
// the first touch has started it.
void BM_LevelChange(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const fs::path dir = FreshBenchDir("change" + std::to_string(level));
    Platform::SetLogQuiet(true);
    {
        Zo::Boot::GameHost game({dir.string(), BenchContentDir(), 1});
        auto pin = [level, &game] {
            Zo::Managers::Game::LevelList order;
            for (int i = 0; i < LevelCount; ++i) order.levels.push_back(i);
            game.Prefs().SetString("LevelList", order.ToJson());
            game.Prefs().SetInt("Level", level);
        };
        pin();
        if (!game.Start()) {
            state.SkipWithError(game.Error().c_str());
            return;
        }
        bool loaded = false, started = false;
        auto* bus = Zo::Managers::MainManager::Events();
        if (!bus) {
            state.SkipWithError("the game started without an event bus");
            return;
        }
        bus->Register(EventTypes::LevelLoaded, Zo::Managers::Events::Listener::Lambda(&game, 1, [&](const auto*) { loaded = true; }));
        bus->Register(EventTypes::LevelStart, Zo::Managers::Events::Listener::Lambda(&game, 2, [&](const auto*) { started = true; }));
        auto* ui = game.GetEngine().GetSystem<Platform::UISystem>();
        const Platform::Vector2 touch{540, 400};
        const float frame = Zo::Boot::AutoplayRun::FrameSeconds;
        // Loaded and started; the touch is let go at once.
        auto untilStarted = [&] {
            loaded = started = false;
            bool pressed = false;
            for (int i = 0; i < 600 && !started; ++i) {
                if (loaded && !pressed) {
                    ui->InjectPointerDown(0, touch);
                    pressed = true;
                }
                game.RunFrames(1, frame);
            }
            ui->InjectPointerUp(0, touch);
            game.RunFrames(1, frame);
            return started;
        };
        if (!untilStarted()) {
            state.SkipWithError("the first level did not start");
            return;
        }
        long frames = 0;
        for (auto _ : state) {
            pin();
            Zo::Managers::Events::EventRunner::LevelFinish();
            const long before = game.GetEngine().GetClock().frameCount;
            if (!untilStarted()) {
                state.SkipWithError("the level did not start again");
                break;
            }
            frames += game.GetEngine().GetClock().frameCount - before;
        }
        state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    }
    Platform::SetLogQuiet(false);
    fs::remove_all(dir);
}
BENCHMARK(BM_LevelChange)->DenseRange(0, LevelCount - 1)->Unit(benchmark::kMillisecond);

}  // namespace
