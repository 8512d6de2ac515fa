#include "platform/PlatformTypes.h"

#include "platform/audio/AudioTypes.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/UITypes.h"

namespace Platform {

void RegisterPlatformTypes() {
    RegisterPhysicsTypes();
    RegisterAudioTypes();
    RegisterRenderTypes();
    RegisterUITypes();
}

}  // namespace Platform
