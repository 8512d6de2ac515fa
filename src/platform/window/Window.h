#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Vector2.h"

namespace Platform {

class UISystem;

struct WindowOptions {
    int width = 540;   // the window's size in screen points (the drawable may have more pixels)
    int height = 960;
    std::string title = "Last Spot";
    bool hidden = false;  // for pictures taken without showing anything
    // Draw without any display at all (an off-screen surface): pictures on a machine without
    // one. Only with `hidden`.
    bool noDisplay = false;
};

// What happened to the window since the last poll, in order. Positions are drawable pixels,
// origin bottom left, y up: the UI's screen space.
struct WindowEvent {
    enum class Kind {
        Close,        // the window's close button, or the session ending
        FocusLost,
        FocusGained,
        PauseKey,     // Escape
        OverlayKey,   // F3
        Resized,      // the drawable's size changed (DrawableWidth/Height have the new one)
        PointerDown,  // the left mouse button, or a finger
        PointerMove,
        PointerUp,
    };
    Kind kind = Kind::Close;
    int pointerId = 0;  // 0 the mouse, 1 and up the fingers of a touch screen
    Vector2 position;
};

// The game's window with an OpenGL 3.3 core context current on it, vsync on where the driver
// has it. F11 and Alt+Enter switch between a window and the full screen by themselves.
class Window {
public:
    // None (with `error`, one line) when there is no display to open it on, or no GL 3.3.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
    virtual ~Window() = default;

    // Reads the system's events into `out` (cleared first).
    virtual void Poll(std::vector<WindowEvent>& out) = 0;
    // Shows what was drawn since the last call; waits for the display's refresh with vsync.
    virtual void Present() = 0;
    virtual int DrawableWidth() const = 0;
    virtual int DrawableHeight() const = 0;
    // Drawable pixels per inch, for the Screen.
    virtual float Dpi() const = 0;
    // Presenting waits for the display: the loop need not pace itself.
    virtual bool HasVsync() const = 0;
    virtual void SetFullscreen(bool on) = 0;
    virtual bool IsFullscreen() const = 0;
};

// Hands a pointer event to the UI the way the player bot's touches go (a down, moves, an up of
// one pointer). Other events are not the UI's and are left alone.
void DeliverPointer(UISystem& ui, const WindowEvent& event);

}  // namespace Platform
