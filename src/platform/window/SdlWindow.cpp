// The window on SDL2. SDL stays in this file: the rest of the game sees Window.
#define SDL_MAIN_HANDLED
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "platform/window/Window.h"

namespace Platform {

namespace {

// Create has to succeed before the other methods are used, since they pass the window on to SDL
// unchecked; Open below hands the object out only then. After that Poll turns SDL's queue into
// WindowEvents. ReadSize keeps the drawable size, by which FromPoints and Finger scale positions,
// so it has to be refreshed on every size change before later pointer events are converted.
class SdlWindow final : public Window {
public:
    ~SdlWindow() override {
        // The context goes before the window it was made for. Both checks are needed because
        // Create can fail with neither of them made, or with a window but no context.
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool Create(const WindowOptions& options, std::string& error) {
        // With SDL_MAIN_HANDLED defined, SDL does not wrap main, so it has to be told that
        // start-up is done before the video subsystem is initialised.
        SDL_SetMainReady();
        // Touches arrive as touches; the mouse stays the mouse.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        // SDL picks its video driver inside SDL_InitSubSystem, so this hint has no effect if it is
        // set later. noDisplay without hidden changes nothing here.
        if (options.hidden && options.noDisplay) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("cannot open a window: no display (") + SDL_GetError() + ")";
            return false;
        }
        // Without a display SDL falls back on drivers that draw nowhere: good for pictures, but a
        // window nobody sees is no game.
        const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        // A hidden window passes this test with any driver. For a visible one a successful
        // SDL_InitSubSystem is not enough, because it may have settled on one of these three
        // drivers.
        if (!options.hidden && (driver == "offscreen" || driver == "dummy" || driver == "evdev")) {
            error = "cannot open a window: no display (set DISPLAY or WAYLAND_DISPLAY)";
            return false;
        }
        // The GL attributes are read when the window and the context are created, so all of them
        // have to be set before SDL_CreateWindow. Depth and stencil sizes cannot be changed on the
        // window afterwards.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);  // shadows darken each pixel once
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
        window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                  options.height, flags);
        if (!window) {
            error = std::string("cannot open a window (") + SDL_GetError() + ")";
            return false;
        }
        SDL_SetWindowMinimumSize(window, 120, 200);
        context = SDL_GL_CreateContext(window);
        if (!context) {
            error = std::string("no OpenGL 3.3 core context (") + SDL_GetError() + ")";
            return false;
        }
        // The swap interval belongs to the current context, so the context has to be current
        // before vsync is asked for.
        SDL_GL_MakeCurrent(window, context);
        // Adaptive vsync where there is one, plain vsync else; none leaves the pacing to the loop.
        vsync = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
        if (!vsync) SDL_GL_SetSwapInterval(0);
        // Fills in the real drawable size and dpi at once, so they are right before the first
        // Resized event.
        ReadSize();
        return true;
    }

    void Poll(std::vector<WindowEvent>& out) override {
        out.clear();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT: out.push_back({WindowEvent::Kind::Close}); break;
                case SDL_WINDOWEVENT: OnWindowEvent(e.window, out); break;
                case SDL_KEYDOWN: Key(e.key, out); break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    // Mouse events that SDL makes out of touches are dropped even if they get past
                    // the hint, or one finger would arrive as two pointers. Other mouse buttons
                    // never reach mouseDown.
                    if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                    mouseDown = e.type == SDL_MOUSEBUTTONDOWN;
                    out.push_back({mouseDown ? WindowEvent::Kind::PointerDown : WindowEvent::Kind::PointerUp, 0,
                                   FromPoints(e.button.x, e.button.y)});
                    break;
                case SDL_MOUSEMOTION:
                    // The mouse gives moves only while its left button is held, as a finger does;
                    // plain hovering produces no events.
                    if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown) break;
                    out.push_back({WindowEvent::Kind::PointerMove, 0, FromPoints(e.motion.x, e.motion.y)});
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP: Finger(e.tfinger, out); break;
                default: break;
            }
        }
    }

    void Present() override { SDL_GL_SwapWindow(window); }
    int DrawableWidth() const override { return drawableWidth; }
    int DrawableHeight() const override { return drawableHeight; }
    float Dpi() const override { return dpi; }
    bool HasVsync() const override { return vsync; }

    void SetFullscreen(bool on) override {
        // The flag follows only a switch that worked, so after a failure the next F11 tries the
        // same change again. The desktop kind of full screen keeps the display's own resolution.
        if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen = on;
    }
    bool IsFullscreen() const override { return fullscreen; }

private:
    // Window coordinates are points from the top left; the UI wants drawable pixels from the
    // bottom left. On a HiDPI screen the two differ by the drawable's scale.
    Vector2 FromPoints(float x, float y) const {
        // Example: a 540x960 window with a 1080x1920 drawable has a scale of 2 both ways, so the
        // point (100, 200) becomes (200, 1920 - 400) = (200, 1520). The initial 1 and the max keep
        // the division away from zero.
        int w = 1, h = 1;
        SDL_GetWindowSize(window, &w, &h);
        const float sx = static_cast<float>(drawableWidth) / static_cast<float>(std::max(w, 1));
        const float sy = static_cast<float>(drawableHeight) / static_cast<float>(std::max(h, 1));
        return {x * sx, static_cast<float>(drawableHeight) - y * sy};
    }

    void ReadSize() {
        // Neither side goes below 1, even if SDL reports 0, so code that divides by the drawable
        // size has a usable number.
        SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
        drawableWidth = std::max(drawableWidth, 1);
        drawableHeight = std::max(drawableHeight, 1);
        int w = 1, h = 1;
        SDL_GetWindowSize(window, &w, &h);
        float ddpi = 0;
        const float scale = static_cast<float>(drawableWidth) / static_cast<float>(std::max(w, 1));
        // The display's dpi is scaled by drawable pixels per window point. If SDL has no figure,
        // 96 stands in: a drawable 1080 wide in a window 540 wide gives 96 * 2 = 192.
        if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window), &ddpi, nullptr, nullptr) == 0 && ddpi > 0)
            dpi = ddpi * scale;
        else
            dpi = 96 * scale;
    }

    void OnWindowEvent(const SDL_WindowEvent& w, std::vector<WindowEvent>& out) {
        switch (w.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED: {
                // SDL can send both of these events for one resize. Comparing with the size before
                // ReadSize lets the first report the change and the second add nothing.
                const int oldWidth = drawableWidth, oldHeight = drawableHeight;
                ReadSize();
                if (drawableWidth != oldWidth || drawableHeight != oldHeight)
                    out.push_back({WindowEvent::Kind::Resized});
                break;
            }
            case SDL_WINDOWEVENT_FOCUS_LOST: out.push_back({WindowEvent::Kind::FocusLost}); break;
            case SDL_WINDOWEVENT_FOCUS_GAINED: out.push_back({WindowEvent::Kind::FocusGained}); break;
            // Closing the last window makes SDL send SDL_QUIT as well, so the reader of the events
            // has to accept Close more than once.
            case SDL_WINDOWEVENT_CLOSE: out.push_back({WindowEvent::Kind::Close}); break;
            default: break;
        }
    }

    void Key(const SDL_KeyboardEvent& k, std::vector<WindowEvent>& out) {
        // Without this a held F11 would flip between window and full screen at the keyboard's
        // repeat rate.
        if (k.repeat) return;
        const SDL_Keycode key = k.keysym.sym;
        // The switch is made here and gives no key event; the reader learns of it through Resized,
        // if the drawable's size changes.
        if (key == SDLK_F11 || ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (k.keysym.mod & KMOD_ALT)))
            SetFullscreen(!fullscreen);
        else if (key == SDLK_ESCAPE)
            out.push_back({WindowEvent::Kind::PauseKey});
        else if (key == SDLK_F3)
            out.push_back({WindowEvent::Kind::OverlayKey});
    }

    void Finger(const SDL_TouchFingerEvent& f, std::vector<WindowEvent>& out) {
        // Finger ids are the device's; the UI gets small ones, 1 and up, for as long as each is down.
        int id = 0;
        if (auto it = fingers.find(f.fingerId); it != fingers.end()) {
            id = it->second;
        } else {
            // A move or a lift of a finger whose down was never seen is dropped, so the UI gets no
            // pointer that did not start with PointerDown.
            if (f.type != SDL_FINGERDOWN) return;
            const auto taken = [&](int candidate) {
                for (const auto& entry : fingers)
                    if (entry.second == candidate) return true;
                return false;
            };
            // Takes the lowest free id. With fingers 1 and 2 down and 1 lifted, the next finger
            // becomes 1 again while the other stays 2. Id 0 is left to the mouse.
            for (id = 1; taken(id); ++id) {
            }
            fingers[f.fingerId] = id;
        }
        // Touch positions are fractions of the window.
        const Vector2 p{f.x * static_cast<float>(drawableWidth), (1 - f.y) * static_cast<float>(drawableHeight)};
        const auto kind = f.type == SDL_FINGERDOWN ? WindowEvent::Kind::PointerDown
                          : f.type == SDL_FINGERUP ? WindowEvent::Kind::PointerUp
                                                   : WindowEvent::Kind::PointerMove;
        out.push_back({kind, id, p});
        // The entry goes only after the event is out, so PointerUp still carries the finger's id;
        // from here on the id is free.
        if (f.type == SDL_FINGERUP) fingers.erase(f.fingerId);
    }

    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    int drawableWidth = 1, drawableHeight = 1;
    float dpi = 96;
    bool vsync = false;
    bool fullscreen = false;
    bool mouseDown = false;
    // SDL's finger id to the small id given out, holding only the fingers now down.
    std::map<SDL_FingerID, int> fingers;
};

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
    auto window = std::make_unique<SdlWindow>();
    // On failure the unique_ptr destroys the half-made window, and the destructor releases
    // whatever Create got as far as making.
    if (!window->Create(options, error)) return nullptr;
    return window;
}

}  // namespace Platform
