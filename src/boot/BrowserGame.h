#pragma once
#include <cstdint>
#include <string>

namespace Zo::Boot {

struct BrowserGameOptions {
    std::string contentDir;  // the content inside the page's files
    std::string dataDir;     // the stored preferences, kept in IndexedDB
    std::string fontPath;
    std::uint64_t seed = 0x5EED;
    // The player bot plays instead of the player's finger (the page's "?bot" address), for
    // trying the page out without a hand.
    bool bot = false;
};

// The game on the page's canvas, in the browser's frame loop: the same game as the desktop
// window's, with the canvas's touches and mouse as its pointers. Returns at once, the frames
// running on from the browser; 1 (having said why) when it cannot start. After every frame it
// publishes the game's state to the page (window.lastspotState).
int RunBrowserGame(const BrowserGameOptions& options);

}  // namespace Zo::Boot
