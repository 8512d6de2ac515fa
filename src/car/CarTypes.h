#pragma once

namespace Game {

// Registers the car's reflected types (and the parked-copy component) once, at start-up.
void RegisterCarTypes();

}  // namespace Game
