#pragma once

namespace Platform {

// Registers the UI components, the Sprite asset and the UI enumerations with the type registry.
// Safe to call more than once.
void RegisterUITypes();

}  // namespace Platform
