/*
 * Makes the extras' structs, asset, enum and components known to the platform's reflection under
 * string names. The types are registered when RegisterExtrasTypes is called, not at load time. A
 * type inside a namespace is registered with dots for the colons, as in Zo.Utility.SimpleRotator,
 * while global types go by their bare name.
 */
#include "extras/ExtrasTypes.h"

#include "extras/BackgroundColors.h"
#include "extras/RaceReadout.h"
#include "extras/ZoDebugger.h"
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
    // The numbers repeat the enumerators of Anchors by hand, TopLeft 0 to BottomRight 8, so a
    // value added or moved in the enum must be changed in this table as well.
    Platform::RegisterEnum<Anchors>("Anchors", {{"TopLeft", 0},
                                                {"TopMid", 1},
                                                {"TopRight", 2},
                                                {"MidLeft", 3},
                                                {"Middle", 4},
                                                {"MidRight", 5},
                                                {"BottomLeft", 6},
                                                {"BottomMid", 7},
                                                {"BottomRight", 8}});
    Platform::RegisterStruct<Zo::Utility::Debugger::DebuggerResources>("Zo.Utility.Debugger.DebuggerResources");
    Platform::RegisterComponent<ZoDebuggerProgress>("ZoDebuggerProgress");
    Platform::RegisterComponent<Zo::Utility::Debugger::ZoDebuggerCanvas>("Zo.Utility.Debugger.ZoDebuggerCanvas");
    Platform::RegisterComponent<Zo::Utility::Debugger::RaceReadout>("Zo.Utility.Debugger.RaceReadout");
}

}  // namespace Game
