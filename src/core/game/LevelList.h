#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace Zo::Managers::Game {

// The order in which levels are played, stored in the preference "LevelList" as
// {"levels":[0,1,2]}.
struct LevelList {
    std::vector<int> levels;

    std::string ToJson() const;
    // False, leaving `out` untouched, unless the text is an object whose "levels" is an array of
    // integers (an empty array is fine).
    static bool FromJson(std::string_view text, LevelList& out);
};

}  // namespace Zo::Managers::Game
