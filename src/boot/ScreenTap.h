#pragma once
#include <string>

namespace Zo::Boot {

class GameHost;

// A tap on the middle of a UI object's screen rectangle, through the UI's pointer events (as a
// finger would: down and up, dispatched at the next frame). `path` is the object's root name and
// its path below it ("MenuCanvas/GamePanel/SettingsButton"). The error names what is missing.
std::string TapObject(GameHost& game, const std::string& path);

}  // namespace Zo::Boot
