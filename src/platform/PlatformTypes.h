#pragma once

namespace Platform {

// Registers the engine's own reflected types (physics, audio, rendering, UI, easing names) for
// content files.
void RegisterPlatformTypes();

}  // namespace Platform
