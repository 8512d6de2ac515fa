#pragma once

namespace Game {

// Registers the reflected types of parking and racing: the car's parking controller, spots and
// their bands, track sections, the race result and the opponents' track and way points. Registers
// the car's and the track objects' types first; repeat calls are harmless.
void RegisterRaceTypes();

}  // namespace Game
