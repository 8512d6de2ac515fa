#pragma once

namespace Platform {

// Registers the physics components and enums with the type registry (once, at start-up).
void RegisterPhysicsTypes();

}  // namespace Platform
