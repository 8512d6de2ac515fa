#pragma once
#include <string>

namespace Zo::Boot {

class GameHost;
struct CommandLine;
struct Replay;

// The game in its window until it is closed, a stop is asked for or line.frames frames have
// passed; then the progress is saved, as at the end of any run. Returns the exit code (1 with a
// line on standard error when there is no window to open: no display, no OpenGL 3.3).
// `hasDisplay`: the environment names a display (DISPLAY or WAYLAND_DISPLAY).
// With `record`, the run is written down in it; with `play`, the replay's frames and pointer events
// drive the game instead of the clock and the mouse (its screen size stands; closing ends it early).
int RunWindowed(const CommandLine& line, const std::string& dataDir, bool hasDisplay, Replay* record = nullptr,
                const Replay* play = nullptr);

// Draws the game's current state at width x height pixels, off screen, into a PNG file. Empty
// when written, else why not (one line). Without a display it draws on an off-screen surface.
std::string TakeScreenshot(GameHost& game, const std::string& file, int width, int height, bool hasDisplay);

}  // namespace Zo::Boot
