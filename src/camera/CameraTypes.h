#pragma once

namespace Game {

// Registers the camera director with its records and the follow cameras (chase, smoothed
// follow, billboard constraint, depth switch). Repeat calls are harmless.
void RegisterCameraTypes();

}  // namespace Game
