#pragma once

namespace Platform {

// Registers the virtual cameras, their noise and framing bodies, and the main camera's brain.
void RegisterCameraTypes();

}  // namespace Platform
