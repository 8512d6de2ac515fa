#pragma once

namespace Game {

// Registers the reflected types of the track objects (trigger base, check points, water, hazards,
// force areas, collectibles), the car's check-point controller and the parked copy of a car.
// Repeat calls are harmless, in any order with the other subsystems' registrations.
void RegisterTrackTypes();

}  // namespace Game
