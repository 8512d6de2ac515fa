#pragma once

namespace Game {

// Registers the reflected types of the track objects (trigger base, check points, water, hazards,
// force areas, collectibles) and of the car's check-point controller. Repeat calls are harmless;
// call it after the engine's and the core's registrations.
void RegisterTrackTypes();

}  // namespace Game
