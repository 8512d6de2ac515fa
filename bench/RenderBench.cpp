// The CPU side of drawing a level: building one frame of Level5 (8 cars) mid-race at 1080 x 1920
// from the engine's cameras, renderers, trails and canvases, as the windowed game does every
// frame before it hands the frame to OpenGL. The GL upload and the driver's rasterizing are not
// in it; BM_DrawLevelFrameGl below measures them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "AllocCounter.h"
#include "BenchRun.h"
#include "boot/AutoplayRun.h"
#include "boot/GameHost.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Font.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/Screen.h"
#include "platform/render/gl/GlRenderBackend.h"
#include "platform/window/Window.h"
#include "platform/ui/UISystem.h"

namespace {

namespace fs = std::filesystem;

void BM_BuildLevelFrame(benchmark::State& state) {
    const fs::path dir = FreshBenchDir("render");
    Zo::Boot::AutoplayRun run(EndlessLevel(4, dir));  // Level5: eight cars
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

namespace {

// Resident memory of this process, MB: now (VmRSS) or its peak (VmHWM).
double StatusMb(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::strtod(line.c_str() + std::strlen(key), nullptr) / 1024.0;
    return 0;
}

// The GPU side: a Level5 frame at 1080 x 1920 built and handed to OpenGL, then waited for
// (glFinish), so the figure is the whole submission and the driver's drawing of it. On a
// machine without a graphics card that is Mesa's llvmpipe, on the CPU; run it under
// `xvfb-run -a -s "-screen 0 1200x2000x24"` (or with no display at all: an off-screen surface).
// Arg 0: the game stands still (the same frame over and over); 1: it plays a step per frame, as
// while playing, with the draw calls and the process's memory as counters.
void BM_DrawLevelFrameGl(benchmark::State& state) {
    const bool playing = state.range(0) != 0;
    const fs::path dir = FreshBenchDir("gl");
    Platform::SetLogQuiet(true);
    std::string error;
    const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    auto window = Platform::Window::Open({1080, 1920, "Last Spot bench", true, !display}, error);
    if (!window) {
        state.SkipWithError(("no GL window: " + error).c_str());
        return;
    }
    Platform::Font font;
    if (!font.Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto backend = Platform::CreateGlRenderBackend(&font, error);
    if (!backend) {
        state.SkipWithError(error.c_str());
        return;
    }
    Zo::Boot::AutoplayRun run(EndlessLevel(4, dir));  // Level5: eight cars
    if (!run.Start()) {
        state.SkipWithError(run.Error().c_str());
        return;
    }
    if (auto* ui = run.Host().GetEngine().GetSystem<Platform::UISystem>()) ui->SetScreenSize(1080, 1920);
    else Platform::Screen::SetSize(1080, 1920);
    for (int i = 0; i < 300; ++i) run.Step();
    Platform::FrameBuilder builder;
    Platform::RenderFrame frame;
    const Platform::FrameOptions drawing{&font, {}};
    builder.Build(drawing, frame);
    frame.width = 1080;  // the window's drawable may be cut to the screen; the frame keeps the size
    frame.height = 1920;
    backend->Draw(frame);
    backend->Finish();
    int most = 0;
    for (auto _ : state) {
        if (playing) run.Step();
        builder.Build(drawing, frame);
        backend->Draw(frame);
        backend->Finish();
        most = std::max(most, backend->LastDrawCalls());
    }
    state.counters["draw_calls"] = static_cast<double>(most);
    state.counters["rss_MB"] = StatusMb("VmRSS:");
    state.counters["peak_rss_MB"] = StatusMb("VmHWM:");
    backend.reset();
    window.reset();
    Platform::Screen::Reset();
    Platform::SetLogQuiet(false);
    fs::remove_all(dir);
}
BENCHMARK(BM_DrawLevelFrameGl)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
