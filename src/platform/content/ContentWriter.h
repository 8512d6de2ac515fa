#pragma once
#include <nlohmann/json_fwd.hpp>

namespace Platform {

class GameObject;

// Writes an object and its subtree back in the content format (fields through the reflection
// tables), for tests and tools. References inside the subtree are paths from `go` ("." is `go`
// itself), so the result reads back as a template; references outside it are paths from their
// scene roots.
nlohmann::json SaveObject(const GameObject& go);

}  // namespace Platform
