// The window in the browser: the page's canvas with a WebGL2 context (OpenGL ES 3.0, which the GL
// backend's shaders are written for), and its touches, mouse and keys as window events.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/window/Window.h"

namespace Platform {
namespace {

constexpr const char* Canvas = "#canvas";

EM_JS(double, CanvasLeft, (), { return document.getElementById("canvas").getBoundingClientRect().left; });
EM_JS(double, CanvasTop, (), { return document.getElementById("canvas").getBoundingClientRect().top; });

class BrowserWindow final : public Window {
public:
    bool Open(std::string& error) {
        EmscriptenWebGLContextAttributes attributes;
        emscripten_webgl_init_context_attributes(&attributes);
        attributes.majorVersion = 2;
        attributes.minorVersion = 0;
        attributes.alpha = EM_FALSE;
        attributes.depth = EM_TRUE;
        attributes.stencil = EM_TRUE;
        attributes.antialias = EM_TRUE;
        // Tests read the picture back after it was shown.
        attributes.preserveDrawingBuffer = EM_TRUE;
        context = emscripten_webgl_create_context(Canvas, &attributes);
        if (context <= 0) {
            error = "this browser gives no WebGL2 context";
            return false;
        }
        emscripten_webgl_make_context_current(context);
        Fit();
        emscripten_set_touchstart_callback(Canvas, this, EM_TRUE, OnTouch);
        emscripten_set_touchmove_callback(Canvas, this, EM_TRUE, OnTouch);
        emscripten_set_touchend_callback(Canvas, this, EM_TRUE, OnTouch);
        emscripten_set_touchcancel_callback(Canvas, this, EM_TRUE, OnTouch);
        emscripten_set_mousedown_callback(Canvas, this, EM_TRUE, OnMouse);
        // Moves and the release count off the canvas too, so a drag that leaves it ends.
        emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnMouse);
        emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnMouse);
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
        emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnResize);
        emscripten_set_visibilitychange_callback(this, EM_FALSE, OnVisibility);
        return true;
    }

    ~BrowserWindow() override {
        emscripten_html5_remove_all_event_listeners();
        if (context > 0) emscripten_webgl_destroy_context(context);
    }

    void Poll(std::vector<WindowEvent>& out) override {
        out.clear();
        out.swap(pending);
    }
    // The browser shows the canvas when the animation frame returns.
    void Present() override {}
    int DrawableWidth() const override { return width; }
    int DrawableHeight() const override { return height; }
    float Dpi() const override { return 96.0f * static_cast<float>(ratio); }
    bool HasVsync() const override { return true; }
    void SetFullscreen(bool on) override {
        if (on) emscripten_request_fullscreen(Canvas, EM_FALSE);
        else emscripten_exit_fullscreen();
    }
    bool IsFullscreen() const override {
        EmscriptenFullscreenChangeEvent state;
        return emscripten_get_fullscreen_status(&state) == EMSCRIPTEN_RESULT_SUCCESS && state.isFullscreen;
    }

private:
    // The canvas's drawing buffer follows its size on the page in device pixels; the page's style
    // keeps it portrait and centred.
    void Fit() {
        double cssWidth = 0, cssHeight = 0;
        emscripten_get_element_css_size(Canvas, &cssWidth, &cssHeight);
        ratio = std::max(1.0, emscripten_get_device_pixel_ratio());
        const int w = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
        const int h = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
        left = CanvasLeft();
        top = CanvasTop();
        cssTall = cssHeight;
        if (w == width && h == height) return;
        width = w;
        height = h;
        emscripten_set_canvas_element_size(Canvas, width, height);
        pending.push_back({WindowEvent::Kind::Resized, 0, {}});
    }

    // Page coordinates (CSS pixels from the top left) to the UI's: drawable pixels from the
    // bottom left.
    Vector2 ToScreen(double clientX, double clientY) const {
        return {static_cast<float>((clientX - left) * ratio), static_cast<float>((cssTall - (clientY - top)) * ratio)};
    }

    void Push(WindowEvent::Kind kind, int id, double clientX, double clientY) {
        pending.push_back({kind, id, ToScreen(clientX, clientY)});
    }

    static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
        auto* self = static_cast<BrowserWindow*>(user);
        const WindowEvent::Kind kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? WindowEvent::Kind::PointerDown
                                       : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? WindowEvent::Kind::PointerMove
                                                                            : WindowEvent::Kind::PointerUp;
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            if (!t.isChanged) continue;
            // Fingers are 1 and up, as on the desktop; the page's ids start anywhere.
            const int id = 1 + static_cast<int>(t.identifier & 0x3fffffff);
            self->Push(kind, id, static_cast<double>(t.clientX), static_cast<double>(t.clientY));
        }
        // Handled: no scrolling, zooming or mouse events made up from the touch.
        return EM_TRUE;
    }

    static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
        auto* self = static_cast<BrowserWindow*>(user);
        if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
        if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) self->mouseDown = true;
        else if (!self->mouseDown) return EM_FALSE;
        const WindowEvent::Kind kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN   ? WindowEvent::Kind::PointerDown
                                       : type == EMSCRIPTEN_EVENT_MOUSEMOVE ? WindowEvent::Kind::PointerMove
                                                                            : WindowEvent::Kind::PointerUp;
        if (type == EMSCRIPTEN_EVENT_MOUSEUP) self->mouseDown = false;
        self->Push(kind, 0, static_cast<double>(e->clientX), static_cast<double>(e->clientY));
        return EM_TRUE;
    }

    static EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* e, void* user) {
        auto* self = static_cast<BrowserWindow*>(user);
        if (e->repeat) return EM_FALSE;
        if (std::strcmp(e->key, "Escape") == 0) self->pending.push_back({WindowEvent::Kind::PauseKey, 0, {}});
        else if (std::strcmp(e->key, "F3") == 0) self->pending.push_back({WindowEvent::Kind::OverlayKey, 0, {}});
        else return EM_FALSE;
        return EM_TRUE;
    }

    static EM_BOOL OnResize(int, const EmscriptenUiEvent*, void* user) {
        static_cast<BrowserWindow*>(user)->Fit();
        return EM_FALSE;
    }

    // A hidden tab pauses the game, as a desktop window losing its focus does.
    static EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
        auto* self = static_cast<BrowserWindow*>(user);
        self->pending.push_back({e->hidden ? WindowEvent::Kind::FocusLost : WindowEvent::Kind::FocusGained, 0, {}});
        return EM_FALSE;
    }

    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    std::vector<WindowEvent> pending;
    int width = 0, height = 0;
    double ratio = 1, left = 0, top = 0, cssTall = 0;
    bool mouseDown = false;
};

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions&, std::string& error) {
    auto window = std::make_unique<BrowserWindow>();
    if (!window->Open(error)) return nullptr;
    return window;
}

}  // namespace Platform
