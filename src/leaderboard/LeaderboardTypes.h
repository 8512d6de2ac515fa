#pragma once

namespace Zo {
// The reflected types of the leaderboard.
void RegisterLeaderboardTypes();
}
