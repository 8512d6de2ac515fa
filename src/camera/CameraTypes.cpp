/*
 * Makes the camera enums, records and components known to the reflection registry, each under a
 * fixed string name. The integers for the enums are taken from the enumerators, so they follow any
 * renumbering.
 */
#include "camera/CameraTypes.h"

#include "camera/CameraMaster.h"
#include "camera/FollowCameras.h"
#include "platform/core/Reflection.h"

namespace Game {

void RegisterCameraTypes() {
    using Platform::RegisterComponent;
    // Only the number follows the enumerator; the name beside it is a separate literal, so a
    // renamed or added state needs its entry edited here too.
    Platform::RegisterEnum<CameraStates>("Game.CameraStates", {{"Default", static_cast<int>(CameraStates::Default)},
                                                               {"GameStartCamera", static_cast<int>(CameraStates::GameStartCamera)}});
    Platform::RegisterEnum<FramingStates>("Game.FramingStates", {{"Default", static_cast<int>(FramingStates::Default)},
                                                                 {"Customer", static_cast<int>(FramingStates::Customer)}});
    Platform::RegisterStruct<CameraState>("Game.CameraState");
    Platform::RegisterStruct<FramingBodyData>("Game.FramingBodyData");
    RegisterComponent<CameraMaster>("Game.CameraMaster");
    RegisterComponent<Zo::Utility::ChaseCam>("Zo.Utility.ChaseCam");
    RegisterComponent<CameraController>("CameraController");
    RegisterComponent<CameraConstraint>("CameraConstraint");
    RegisterComponent<DepthTexture>("DepthTexture");
}

}  // namespace Game
