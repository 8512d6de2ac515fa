/*
 * Makes the engine's types known to the reflection registry by calling each subsystem's
 * registration in turn, then adds the easing curves as an enum whose entry names come from the
 * tween library's own lookup.
 */
#include "platform/PlatformTypes.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/audio/AudioTypes.h"
#include "platform/camera/CameraTypes.h"
#include "platform/core/Reflection.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/render/RenderTypes.h"
#include "platform/tween/Ease.h"
#include "platform/ui/UITypes.h"

namespace Platform {

namespace {
// The easing curves by the names the tween library gives them ("OutBack"), for authored fields.
void RegisterEaseNames() {
    std::vector<std::pair<std::string, int>> values;
    // Walks the enum by value, so Linear has to stay first and InOutBounce last, with no gaps
    // between.
    for (int i = static_cast<int>(Ease::Linear); i <= static_cast<int>(Ease::InOutBounce); ++i)
        values.emplace_back(std::string(EaseName(static_cast<Ease>(i))), i);
    RegisterEnum<Ease>("Platform.Ease", std::move(values));
}
}  // namespace

void RegisterPlatformTypes() {
    RegisterPhysicsTypes();
    RegisterAudioTypes();
    RegisterRenderTypes();
    RegisterCameraTypes();
    RegisterUITypes();
    RegisterEaseNames();
}

}  // namespace Platform
