#pragma once

namespace Zo {

// Registers the touch controls and the input manager. Safe to call more than once, before or
// after the other subsystems' registrations.
void RegisterInputTypes();

}  // namespace Zo
