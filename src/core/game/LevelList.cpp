/*
 * Writes the level order as a JSON object with a "levels" array and reads it back, refusing text
 * of another shape.
 */
#include "core/game/LevelList.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace Zo::Managers::Game {

std::string LevelList::ToJson() const {
    nlohmann::json doc = nlohmann::json::object();
    doc["levels"] = levels;
    return doc.dump();
}

bool LevelList::FromJson(std::string_view text, LevelList& out) {
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return false;
    auto it = doc.find("levels");
    if (it == doc.end() || !it->is_array()) return false;
    std::vector<int> parsed;
    parsed.reserve(it->size());
    for (const auto& v : *it) {
        if (!v.is_number_integer()) return false;
        // Tested before the signed read, where 18446744073709551615 would turn into -1 and pass
        // the range check.
        if (v.is_number_unsigned() && v.get<unsigned long long>() > static_cast<unsigned long long>(std::numeric_limits<int>::max()))
            return false;
        long long x = v.get<long long>();
        if (x < std::numeric_limits<int>::min() || x > std::numeric_limits<int>::max()) return false;
        parsed.push_back(static_cast<int>(x));
    }
    // Assigned only after every element has passed, so a failed read leaves the caller's list as
    // it was.
    out.levels = std::move(parsed);
    return true;
}

}  // namespace Zo::Managers::Game
