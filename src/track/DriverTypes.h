#pragma once

namespace Game {

// Registers the reflected types of the drivers: the opponents' controller, the player's controller
// and car switcher. Registers the car's, the track objects' and parking's types first; repeat
// calls are harmless.
void RegisterDriverTypes();

}  // namespace Game
