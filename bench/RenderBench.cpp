// The CPU side of drawing a level: building one frame of Level5 (8 cars) mid-race at 1080 x 1920
// from the engine's cameras, renderers, trails and canvases, as the windowed game does every
// frame before it hands the frame to OpenGL. The GL upload and the driver's rasterizing are not
// in it (they need a context; the display tests draw real pixels).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "AllocCounter.h"
#include "BenchContent.h"
#include "boot/AutoplayRun.h"
#include "boot/GameHost.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Font.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/Screen.h"
#include "platform/ui/UISystem.h"

namespace {

namespace fs = std::filesystem;

void BM_BuildLevelFrame(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / ("lastspot-bench-" + std::to_string(::getpid()) + "-render");
    fs::remove_all(dir);
    fs::create_directories(dir);
    Platform::SetLogQuiet(true);
    Zo::Boot::AutoplayOptions options;
    options.dataDir = dir.string();
    options.contentDir = BenchContentDir();
    options.levels = 1 << 30;
    options.onlyLevel = 4;  // Level5: eight cars
    options.seed = 1;
    Zo::Boot::AutoplayRun run(options);
    if (!run.Start()) {
        state.SkipWithError(run.Error().c_str());
        return;
    }
    if (auto* ui = run.Host().GetEngine().GetSystem<Platform::UISystem>()) ui->SetScreenSize(1080, 1920);
    else Platform::Screen::SetSize(1080, 1920);
    for (int i = 0; i < 300; ++i) run.Step();  // on the way to the first row, trails on the road

    Platform::Font font;
    std::string error;
    if (!font.Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    Platform::FrameBuilder builder;
    Platform::RenderFrame frame;
    const Platform::FrameOptions drawing{&font, {}};
    builder.Build(drawing, frame);  // shapes made once, buffers grown once
    Bench::AllocCounter allocs;
    for (auto _ : state) {
        builder.Build(drawing, frame);
        benchmark::DoNotOptimize(frame.views.data());
    }
    size_t lit = 0;
    for (const auto& view : frame.views) lit += view.opaque.size() + view.transparent.size();
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocs.Allocations()), benchmark::Counter::kAvgIterations);
    state.counters["views"] = static_cast<double>(frame.views.size());
    state.counters["lit_vertices"] = static_cast<double>(lit);
    state.counters["ui_vertices"] = static_cast<double>(frame.interface.size());
    Platform::Screen::Reset();
    Platform::SetLogQuiet(false);
    fs::remove_all(dir);
}
BENCHMARK(BM_BuildLevelFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
