#include "boot/WindowedGame.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <csignal>
#include <cstdio>
#include <thread>
#include <vector>

#include "boot/CommandLine.h"
#include "boot/DebugOverlay.h"
#include "boot/GameHost.h"
#include "boot/PauseControl.h"
#include "boot/Replay.h"
#include "boot/StopSignals.h"
#include "platform/core/Engine.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/render/Font.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/Screen.h"
#include "platform/render/gl/GlRenderBackend.h"
#include "platform/ui/UISystem.h"
#include "platform/window/Window.h"

namespace Zo::Boot {
namespace {

// The interface's face; a missing font costs the text, not the game.
constexpr const char* FontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

using Clock = std::chrono::steady_clock;

// As early as this library's statics are made, before main: the start of the process as far as
// the game can see it (the loader's work before is not in it).
const Clock::time_point ProcessStart = Clock::now();

double Ms(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double, std::milli>(to - from).count(); }

int Fail(const std::string& message) {
    std::fprintf(stderr, "lastspot: %s\n", message.c_str());
    return 1;
}

// The window, its device and the font: everything that draws.
struct Display {
    std::unique_ptr<Platform::Window> window;
    Platform::Font font;
    std::unique_ptr<Platform::IRenderBackend> backend;
    Platform::FrameBuilder builder;
    Platform::RenderFrame frame;
    Clock::time_point opened, fontBaked, backendMade;
    // The font bakes on a thread of its own while the window opens and the content loads: it
    // needs neither, and it is the longest single step of the start.
    std::thread baking;
    std::string fontError;

    ~Display() {
        if (baking.joinable()) baking.join();
    }

    // The window and its GL context; the font starts baking.
    std::string Open(const Platform::WindowOptions& options) {
        baking = std::thread([this] {
            if (!font.Load(FontPath, fontError) && fontError.empty()) fontError = "the font did not load";
        });
        std::string error;
        window = Platform::Window::Open(options, error);
        opened = Clock::now();
        if (!window) return error + "; run with --headless to play without a window";
        return {};
    }

    // Waits for the font, then readies the GL backend with it.
    std::string Ready() {
        if (baking.joinable()) baking.join();
        fontBaked = Clock::now();
        if (!font.Loaded()) std::fprintf(stderr, "lastspot: %s; the interface shows no text\n", fontError.c_str());
        std::string error;
        backend = Platform::CreateGlRenderBackend(&font, error);
        backendMade = Clock::now();
        if (!backend) return error + "; run with --headless to play without a window";
        return {};
    }
};

}  // namespace

int RunWindowed(const CommandLine& line, const std::string& dataDir, bool hasDisplay, Replay* record,
                const Replay* play) {
    if (!hasDisplay)
        return Fail("cannot open a window: no display (DISPLAY and WAYLAND_DISPLAY are not set); run with --headless "
                    "to play without one");
    const Clock::time_point runStart = Clock::now();
    Display display;
    const auto side = [](int pixels) { return std::clamp(pixels, CommandLine::MinWindowSide, CommandLine::MaxWindowSide); };
    const Platform::WindowOptions size = play ? Platform::WindowOptions{side(play->screenWidth), side(play->screenHeight)}
                                              : Platform::WindowOptions{line.windowWidth, line.windowHeight};
    if (const std::string error = display.Open(size); !error.empty()) return Fail(error);
    Platform::Window& window = *display.window;
    // The screen is the window's drawable, in pixels, before the game's canvases first lay out; a
    // replay keeps the screen it was recorded on.
    Platform::Screen::SetSize(play ? play->screenWidth : window.DrawableWidth(),
                              play ? play->screenHeight : window.DrawableHeight());
    Platform::Screen::SetDpi(play ? play->dpi : window.Dpi());
    if (record) TakeReplayState(dataDir, *record);

    GameHost game({dataDir, line.contentDir, line.seed, /*soundDevice=*/true});
    if (!game.Start()) return Fail(game.Error());
    const Clock::time_point started = Clock::now();
    if (const std::string error = display.Ready(); !error.empty()) return Fail(error);
    Platform::UISystem* ui = game.GetEngine().GetSystem<Platform::UISystem>();
    Platform::AudioSystem* audio = game.GetEngine().GetSystem<Platform::AudioSystem>();
    if (line.debugOverlay) SetDebugOverlay(game, true);
    std::optional<ReplayRecorder> recorder;
    if (record && ui) recorder.emplace(*record).Listen(*ui);
    std::optional<ReplayPlayer> player;
    if (play) player.emplace(*play);

    // Game time runs while the window has the focus and the player has not paused.
    PauseControl control(record || play);
    bool closed = false;
    const auto paused = [&] { return control.Stopped(); };
    const auto pause = [&] {
        // A finger held down when the game stops is let go, so it does not drive on after.
        if (ui && ui->IsPointerDown() && !player) {
            ui->InjectPointerCancel(ui->ActivePointerId());
            ui->DispatchPending();
        }
        if (audio) audio->SetPaused(true);  // the sound stops with the game
    };
    constexpr auto Frame = std::chrono::nanoseconds(16'666'667);
    std::vector<Platform::WindowEvent> events;
    Platform::FrameOptions drawing{display.font.Loaded() ? &display.font : nullptr, {}};
    Clock::time_point last = Clock::now();
    for (long n = 0; (line.frames < 0 || n < line.frames) && !StopRequested() && !closed &&
                     !game.GetEngine().IsQuitting();
         ++n) {
        const Clock::time_point frameStart = Clock::now();
        window.Poll(events);
        for (const Platform::WindowEvent& e : events) {
            using Kind = Platform::WindowEvent::Kind;
            const bool wasPaused = paused();
            switch (e.kind) {
                case Kind::Close: closed = true; break;
                // A replay plays on without the focus: it takes no input from the window.
                case Kind::FocusLost:
                    if (!player) control.FocusLost();
                    break;
                case Kind::FocusGained: control.FocusGained(); break;
                case Kind::PauseKey: control.PauseKey(); break;
                case Kind::OverlayKey: SetDebugOverlay(game, !DebugOverlayShown()); break;
                case Kind::Resized:
                    if (player) break;
                    if (ui) ui->SetScreenSize(window.DrawableWidth(), window.DrawableHeight());
                    else Platform::Screen::SetSize(window.DrawableWidth(), window.DrawableHeight());
                    break;
                default:
                    if (ui && !paused() && !player) Platform::DeliverPointer(*ui, e);
                    break;
            }
            if (!wasPaused && paused()) pause();
            if (wasPaused && !paused() && audio) audio->SetPaused(false);
        }
        // Real time since the last frame; the engine runs the fixed 0.02 s steps it owes from it,
        // a few at most, so a long stall is dropped rather than caught up.
        const float real = std::chrono::duration<float>(frameStart - last).count();
        last = frameStart;
        if (player && player->Done()) break;
        if (!paused() && !game.GetEngine().IsQuitting()) {
            // The frame as it was when recorded: its length, and the pointer events it delivered.
            const float dt = player ? player->NextSeconds() : real;
            if (player && ui) player->Deliver(*ui);
            game.RunFrames(1, dt);
            if (player) player->Stepped();
            if (recorder) recorder->Stepped(dt);
        }

        drawing.overlayText = paused() ? (control.PausedByPlayer() ? "Paused\nEsc to play on" : "Paused") : "";
        const Clock::time_point built0 = Clock::now();
        display.builder.Build(drawing, display.frame);
        const Clock::time_point built = Clock::now();
        display.backend->Draw(display.frame);
        window.Present();
        if (n == 0 && line.startupTimes) {
            // Counted to the picture being done, not to its commands being queued.
            display.backend->Finish();
            const Clock::time_point drawn = Clock::now();
            std::fprintf(stderr,
                         "lastspot: start-up %.1f ms to the first frame drawn: before the game %.1f, window and GL "
                         "context %.1f, content and game start %.1f, waiting for the font %.1f (baked meanwhile), GL "
                         "setup %.1f, first frame %.1f (its first step %.1f, built %.1f, drawn %.1f)\n",
                         Ms(ProcessStart, drawn), Ms(ProcessStart, runStart), Ms(runStart, display.opened),
                         Ms(display.opened, started), Ms(started, display.fontBaked),
                         Ms(display.fontBaked, display.backendMade), Ms(display.backendMade, drawn),
                         Ms(frameStart, built0), Ms(built0, built), Ms(built, drawn));
        }
        // Without vsync (or when the driver does not wait, as a hidden or virtual display may),
        // the loop keeps to 60 frames a second itself.
        if (!window.HasVsync() || Clock::now() - frameStart < Frame / 4) std::this_thread::sleep_until(frameStart + Frame);
    }
    if (const int signal = StopSignal())
        std::fprintf(stderr, "lastspot: stopped by %s\n", signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "a signal");
    if (const std::string error = game.SaveProgress(); !error.empty()) return Fail(error);
    return 0;
}

std::string TakeScreenshot(GameHost& game, const std::string& file, int width, int height, bool hasDisplay) {
    Display display;
    if (const std::string error = display.Open({width, height, "Last Spot", true, !hasDisplay}); !error.empty())
        return error;
    if (const std::string error = display.Ready(); !error.empty()) return error;
    // The picture's size is the screen's: the camera and the canvases follow it.
    if (auto* ui = game.GetEngine().GetSystem<Platform::UISystem>()) ui->SetScreenSize(width, height);
    else Platform::Screen::SetSize(width, height);
    Platform::FrameOptions drawing{display.font.Loaded() ? &display.font : nullptr, {}};
    display.builder.Build(drawing, display.frame);
    Platform::Picture picture;
    std::string error;
    if (!display.backend->Capture(display.frame, picture, error)) return error;
    return Platform::WritePng(picture, file);
}

}  // namespace Zo::Boot
