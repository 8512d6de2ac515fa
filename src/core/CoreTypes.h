#pragma once

namespace Zo {

// Registers every reflected type of the game core, its helpers included. Repeat calls are
// harmless, in any order with the other subsystems' registrations.
void RegisterCoreTypes();

}  // namespace Zo
