#pragma once
#include <string>

namespace Zo::Managers::Game {

// The stored "Level": how many levels the player has completed. A negative count means nothing:
// it is logged and read as 0.
int CompletedLevels();
// One more completed level, stored and returned; the count stops at the largest int rather than
// wrapping.
int RecordLevelCompleted();
// "Level" and the number of the level being played (one past the completed ones), for analytics.
std::string PlayingLevelName();

}  // namespace Zo::Managers::Game
