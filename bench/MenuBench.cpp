// One frame of the game with every screen of the race on at once: the game panel, the wallet,
// the tutorial hint, the settings panel open (its switches mid-slide), a parking pop-up, the fail
// and win panels, and the developer overlay redrawing its readout. Two figures: the engine's frame
// (the game's updates, routines and tweens; the panels fade on real time, so they run while the
// settings hold the game still) and the building of the frame's picture from those canvases.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

#include "AllocCounter.h"
#include "BenchContent.h"
#include "boot/DebugOverlay.h"
#include "boot/GameHost.h"
#include "core/events/EventArgs.h"
#include "core/events/EventManager.h"
#include "core/managers/MainManager.h"
#include "menus/CurrencyPanel.h"
#include "menus/MenuManager.h"
#include "menus/Panels.h"
#include "menus/SettingsPanel.h"
#include "menus/TutorialPanel.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Font.h"
#include "platform/render/RenderFrame.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UISystem.h"

namespace {

namespace fs = std::filesystem;

struct AllScreens {
    fs::path dir;
    std::optional<Zo::Boot::GameHost> game;
    std::string error;

    AllScreens() {
        dir = fs::temp_directory_path() / ("lastspot-bench-" + std::to_string(::getpid()) + "-menus");
        fs::remove_all(dir);
        fs::create_directories(dir);
        Platform::SetLogQuiet(true);
        game.emplace(Zo::Boot::GameOptions{dir.string(), BenchContentDir()});
        if (!game->Start()) {
            error = game->Error();
            return;
        }
        if (auto* ui = game->GetEngine().GetSystem<Platform::UISystem>()) ui->SetScreenSize(1080, 1920);
        game->RunFrames(60);
        auto* menus = dynamic_cast<Zo::Managers::MenuManager*>(Zo::Managers::MainManager::Instance()->GetMenuManager());
        if (!menus || !menus->SettingsPanel() || !menus->TutorialPanel()) {
            error = "the content has no settings or tutorial panel";
            return;
        }
        Zo::Boot::SetDebugOverlay(*game, true);
        menus->SettingsPanel()->Open();
        menus->FailPanel()->Appear(nullptr);
        menus->SuccessPanel()->Appear(nullptr);
        const Zo::Managers::Events::IntArgs band(2);
        Zo::Managers::MainManager::Events()->InvokeEvent(Zo::Managers::Events::EventTypes::SuccessPark, &band);
        game->RunFrames(60);  // everything faded in, the game paused by the settings
    }
    ~AllScreens() {
        game.reset();
        Platform::SetLogQuiet(false);
        fs::remove_all(dir);
    }
};

void BM_FrameWithEveryScreen(benchmark::State& state) {
    AllScreens screens;
    if (!screens.error.empty()) {
        state.SkipWithError(screens.error.c_str());
        return;
    }
    Platform::Engine& engine = screens.game->GetEngine();
    engine.Step(1.0f / 60.0f);
    Bench::AllocCounter allocs;
    for (auto _ : state) engine.Step(1.0f / 60.0f);
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocs.Allocations()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FrameWithEveryScreen)->Unit(benchmark::kMicrosecond);

void BM_BuildFrameWithEveryScreen(benchmark::State& state) {
    AllScreens screens;
    if (!screens.error.empty()) {
        state.SkipWithError(screens.error.c_str());
        return;
    }
    Platform::Font font;
    std::string error;
    if (!font.Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    Platform::FrameBuilder builder;
    Platform::RenderFrame frame;
    const Platform::FrameOptions drawing{&font, {}};
    builder.Build(drawing, frame);
    Bench::AllocCounter allocs;
    for (auto _ : state) {
        builder.Build(drawing, frame);
        benchmark::DoNotOptimize(frame.interface.data());
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocs.Allocations()), benchmark::Counter::kAvgIterations);
    state.counters["ui_vertices"] = static_cast<double>(frame.interface.size());
}
BENCHMARK(BM_BuildFrameWithEveryScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
