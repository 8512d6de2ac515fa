#include "boot/BrowserGame.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "boot/DebugOverlay.h"
#include "boot/GameHost.h"
#include "boot/MenuHand.h"
#include "boot/PauseControl.h"
#include "boot/PlayerBot.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Font.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/Screen.h"
#include "platform/render/gl/GlRenderBackend.h"
#include "platform/ui/UISystem.h"
#include "platform/window/BrowserPage.h"
#include "platform/window/Window.h"

namespace Zo::Boot {
namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "lastspot: %s\n", message.c_str());
    return 1;
}

std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(value));
    return text;
}

// Everything one game on the page holds, alive for as long as the page runs it.
struct BrowserSession {
    BrowserGameOptions options;
    std::unique_ptr<Platform::Window> window;
    Platform::Font font;
    std::unique_ptr<GameHost> game;
    std::unique_ptr<Platform::IRenderBackend> backend;
    Platform::FrameBuilder builder;
    Platform::RenderFrame frame;
    Platform::FrameOptions drawing;
    Platform::UISystem* ui = nullptr;
    Platform::AudioSystem* audio = nullptr;
    PauseControl control;
    std::vector<Platform::WindowEvent> events;
    ScreenReader eyes;
    const BotView* view = nullptr;  // this frame's look, before its step
    std::optional<PlayerBot> bot;
    MenuHand hand;  // the bot's hand on the result screens
    long frames = 0;
    long lastFind = -100;
    std::string state;

    std::string Start() {
        std::string error;
        window = Platform::Window::Open({}, error);
        if (!window) return error;
        Platform::Screen::SetSize(window->DrawableWidth(), window->DrawableHeight());
        Platform::Screen::SetDpi(window->Dpi());
        Platform::BrowserPage::WatchStoredFiles();
        game = std::make_unique<GameHost>(GameOptions{options.dataDir, options.contentDir, options.seed, true});
        if (!game->Start()) return game->Error();
        if (!font.Load(options.fontPath, error)) Fail((error.empty() ? "the font did not load" : error) + "; the interface shows no text");
        backend = Platform::CreateGlRenderBackend(&font, error);
        if (!backend) return error;
        ui = game->GetEngine().GetSystem<Platform::UISystem>();
        audio = game->GetEngine().GetSystem<Platform::AudioSystem>();
        drawing.font = font.Loaded() ? &font : nullptr;
        if (options.bot) bot.emplace(options.seed);
        return {};
    }

    // One animation frame; false once the game has quit.
    bool Frame(float seconds) {
        window->Poll(events);
        for (const Platform::WindowEvent& e : events) {
            using Kind = Platform::WindowEvent::Kind;
            const bool wasPaused = control.Stopped();
            switch (e.kind) {
                case Kind::Close: break;
                case Kind::FocusLost: control.FocusLost(); break;
                case Kind::FocusGained: control.FocusGained(); break;
                case Kind::PauseKey: control.PauseKey(); break;
                case Kind::OverlayKey: SetDebugOverlay(*game, !DebugOverlayShown()); break;
                case Kind::Resized:
                    if (ui) ui->SetScreenSize(window->DrawableWidth(), window->DrawableHeight());
                    else Platform::Screen::SetSize(window->DrawableWidth(), window->DrawableHeight());
                    break;
                default:
                    if (ui && !control.Stopped() && !bot) Platform::DeliverPointer(*ui, e);
                    break;
            }
            if (!wasPaused && control.Stopped()) Pause();
            if (wasPaused && !control.Stopped() && audio) audio->SetPaused(false);
        }
        Platform::Engine& engine = game->GetEngine();
        if (!control.Stopped() && !engine.IsQuitting()) {
            Find();
            // One look a frame: the reader measures speeds between looks.
            view = eyes.Valid() ? &eyes.Look() : nullptr;
            // On a result screen the bot goes on as a player does (NEXT, CONTINUE, RESTART after a
            // lost race); in the race it drives.
            if (bot && ui && OnResultScreen()) {
                // The driving finger comes off first: the hand's touch is a new one.
                if (ui->IsPointerDown() && !hand.Holding()) ui->InjectPointerCancel(ui->ActivePointerId());
                hand.Step(engine.Scenes(), *ui, ResultButtons);
            } else if (bot && ui && view) ApplyFinger(*ui, bot->Think(*view, seconds));
            game->RunFrames(1, seconds);
        }
        drawing.overlayText = control.Stopped() ? (control.PausedByPlayer() ? "Paused\nEsc to play on" : "Paused") : "";
        builder.Build(drawing, frame);
        backend->Draw(frame);
        Platform::BrowserPage::KeepStoredFiles();
        ++frames;
        Publish();
        return !engine.IsQuitting();
    }

    // The level's cars and camera, found again once a new level has made them.
    void Find() {
        if (eyes.Valid() || frames - lastFind < 25) return;
        eyes.Find(game->GetEngine().Scenes());
        lastFind = frames;
        if (eyes.Valid() && bot) {
            bot->BeginLevel();
            hand.Reset();
        }
    }

    bool OnResultScreen() const {
        Platform::Rect rect;
        for (std::string_view path : ResultButtons)
            if (ReachableButton(game->GetEngine().Scenes(), *ui, path, rect)) return true;
        return hand.Holding();
    }

    void Pause() {
        // A finger held down when the game stops is let go, so it does not drive on after.
        if (ui && ui->IsPointerDown()) {
            ui->InjectPointerCancel(ui->ActivePointerId());
            ui->DispatchPending();
        }
        if (audio) audio->SetPaused(true);
    }

    // What the page's scripts see of the game: the frame, the screen, the player's car as drawn,
    // the stored progress and whether it is in IndexedDB yet.
    void Publish() {
        const bool seen = view && view->carOnTrack;
        const Platform::Vector3 car = seen ? view->carPosition : Platform::Vector3{};
        state = "{\"frame\":" + std::to_string(frames) + ",\"width\":" + std::to_string(window->DrawableWidth()) +
                ",\"height\":" + std::to_string(window->DrawableHeight()) + ",\"paused\":" +
                (control.Stopped() ? "true" : "false") + ",\"carSeen\":" + (seen ? "true" : "false") +
                ",\"car\":[" + Number(car.x) + "," + Number(car.y) + "," + Number(car.z) +
                "],\"level\":" + std::to_string(game->Prefs().GetInt("Level", 0)) + ",\"bot\":" +
                (bot ? "true" : "false") + ",\"storedCopies\":" +
                std::to_string(Platform::BrowserPage::StoredFileCopies()) + ",\"storePending\":" +
                (Platform::BrowserPage::StoredFilesPending() ? "true" : "false") + "}";
        Platform::BrowserPage::PublishState(state);
    }
};

}  // namespace

int RunBrowserGame(const BrowserGameOptions& options) {
    auto session = std::make_shared<BrowserSession>();
    session->options = options;
    if (const std::string error = session->Start(); !error.empty()) {
        Platform::BrowserPage::ShowError("Last Spot cannot start: " + error + ".");
        return Fail(error);
    }
    Platform::BrowserPage::RunFrameLoop([session](float seconds) {
        if (session->Frame(seconds)) return true;
        if (const std::string error = session->game->SaveProgress(); !error.empty()) Fail(error);
        Platform::BrowserPage::KeepStoredFiles();
        return false;
    });
    return 0;
}

}  // namespace Zo::Boot
