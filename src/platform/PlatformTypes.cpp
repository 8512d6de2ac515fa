#include "platform/PlatformTypes.h"

namespace Platform {

void RegisterPlatformTypes() {
    // Each engine part adds its registration here as it lands.
}

}  // namespace Platform
