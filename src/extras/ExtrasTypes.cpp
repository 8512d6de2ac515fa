#include "extras/ExtrasTypes.h"

#include "extras/BackgroundColors.h"
#include "extras/SimpleAnimations.h"
#include "platform/core/Reflection.h"

namespace Game {

void RegisterExtrasTypes() {
    Platform::RegisterStruct<ColorBP>("ColorBP");
    Platform::RegisterAsset<ColorPalette>("ColorPalette");
    Platform::RegisterComponent<ColorController>("ColorController");
    Platform::RegisterComponent<RotateAnimation>("RotateAnimation");
    Platform::RegisterComponent<SineMoveAnimation>("SineMoveAnimation");
    Platform::RegisterComponent<Zo::Utility::SimpleRotator>("Zo.Utility.SimpleRotator");
}

}  // namespace Game
