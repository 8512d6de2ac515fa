#pragma once

namespace Game {

// Registers the reflected types of parking and racing: the car's parking controller, spots and
// their bands, track sections, the race result and the opponents' track and way points. Repeat
// calls are harmless, in any order with the other subsystems' registrations.
void RegisterRaceTypes();

}  // namespace Game
