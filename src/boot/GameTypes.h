#pragma once

namespace Zo::Boot {

// Registers the reflected types of every subsystem, so content files can name them.
void RegisterGameTypes();

}  // namespace Zo::Boot
