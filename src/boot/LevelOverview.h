#pragma once
#include <string>

namespace Zo::Boot {

// Turns the main camera into a view of the whole level from straight above (orthographic, the
// track running up the picture) and hides the screen's canvases, for a picture of a width x
// height screen. Only the gallery uses it: it leaves the level's own cameras behind for good, so
// nothing is played after it. The error says what is missing (no level loaded, no main camera).
std::string ShowLevelFromAbove(int width, int height);

}  // namespace Zo::Boot
