#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace Platform {
class GameObject;
}

namespace Game {

// Where a broken rule is: the object, the component (as content names its type) and the field.
using LevelRuleReport = std::function<void(const Platform::GameObject* object, std::string_view component,
                                           std::string_view field, std::string_view message)>;

// The wiring a race needs, on a level's dormant template, reported one fault at a time: the track
// master's sections in order, each section's spots and cars, the spots' way points and the start
// of the next section, and the opponents' gates (every way point of a spot in exactly one gate,
// every place a car comes back inside a gate). What the race would trip over at run time, checked
// before it runs. Nothing is changed.
void CheckLevel(const Platform::GameObject& level, const LevelRuleReport& report);

// Whether the template holds a race at all (a track master), so that pieces of a level are not
// held to the rules of a whole one.
bool HoldsRace(const Platform::GameObject& root);

}  // namespace Game
