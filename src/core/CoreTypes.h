#pragma once

namespace Zo {

// Registers every reflected type of the game core (and the engine types it authors with).
void RegisterCoreTypes();

}  // namespace Zo
