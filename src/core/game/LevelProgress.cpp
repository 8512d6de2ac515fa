#include "core/game/LevelProgress.h"

#include <cstdint>
#include <limits>

#include "platform/core/Log.h"
#include "platform/prefs/PlayerPrefs.h"

namespace Zo::Managers::Game {

int CompletedLevels() {
    const int stored = Platform::PlayerPrefs::GetInt("Level", 0);
    if (stored >= 0) return stored;
    // Read many times a level: say it once for each damaged value.
    static int reported = 0;
    if (stored == reported) return 0;
    reported = stored;
    Platform::Log("LevelProgress: the stored completed-level count " + std::to_string(stored) +
                  " is negative; it is read as 0");
    return 0;
}

int RecordLevelCompleted() {
    const int completed = CompletedLevels();
    const int next = completed < std::numeric_limits<int>::max() ? completed + 1 : completed;
    Platform::PlayerPrefs::SetInt("Level", next);
    return next;
}

std::string PlayingLevelName() {
    // Wider than int, so the level after the largest count is named, not wrapped.
    return "Level" + std::to_string(static_cast<std::int64_t>(CompletedLevels()) + 1);
}

}  // namespace Zo::Managers::Game
