#pragma once

namespace Game {

// Registers the background palette and its colour controller, and the small animation
// components (swing, back-and-forth move, spin). Repeat calls are harmless.
void RegisterExtrasTypes();

}  // namespace Game
