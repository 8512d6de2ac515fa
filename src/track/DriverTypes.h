#pragma once

namespace Game {

// Registers the reflected types of the drivers: the opponents' controller, the player's controller
// and car switcher. Repeat calls are harmless, in any order with the other subsystems'
// registrations.
void RegisterDriverTypes();

}  // namespace Game
