/*
 * Enters the lens settings as a struct and four camera classes as components in the reflection
 * registry, each under a fixed name starting with "Platform.".
 */
#include "platform/camera/CameraTypes.h"

#include "platform/camera/VirtualCamera.h"
#include "platform/core/Reflection.h"

namespace Platform {

void RegisterCameraTypes() {
    RegisterStruct<LensSettings>("Platform.LensSettings");
    RegisterComponent<VirtualCamera>("Platform.VirtualCamera");
    RegisterComponent<CameraNoise>("Platform.CameraNoise");
    RegisterComponent<FramingFollow>("Platform.FramingFollow");
    RegisterComponent<CameraBrain>("Platform.CameraBrain");
}

}  // namespace Platform
