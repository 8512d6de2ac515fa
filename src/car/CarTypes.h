#pragma once

namespace Game {

// Registers the car's reflected types, its sounds included. Repeat calls are harmless, in any
// order with the other subsystems' registrations.
void RegisterCarTypes();

}  // namespace Game
