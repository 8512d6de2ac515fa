/*
 * Gives the type registry a dotted text name for the UI's enumerations, its one asset type and its
 * components, in that order, through a single function that keeps no state of its own.
 */
#include "platform/ui/UITypes.h"

#include "platform/core/Reflection.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace Platform {

// There is no guard against a second call here: each call runs every registration again, so
// repeating it relies on the Register functions accepting a name they already hold.
void RegisterUITypes() {
    // The numbers are written out by hand, not taken from the C++ enumerators, so a change to an
    // enumeration has to be made here too. A nested type's name spells each scope with a dot.
    RegisterEnum<Canvas::ScaleMode>("Platform.Canvas.ScaleMode",
                                    {{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}});
    RegisterEnum<Image::Type>("Platform.Image.Type", {{"Simple", 0}, {"Sliced", 1}, {"Tiled", 2}, {"Filled", 3}});
    RegisterEnum<Image::FillMethod>(
        "Platform.Image.FillMethod",
        {{"Horizontal", 0}, {"Vertical", 1}, {"Radial90", 2}, {"Radial180", 3}, {"Radial360", 4}});
    // Values run row by row, three columns to a row: row * 3 + column, so MiddleRight is 1 * 3 + 2
    // = 5.
    RegisterEnum<TextAnchor>("Platform.TextAnchor", {{"UpperLeft", 0},
                                                     {"UpperCenter", 1},
                                                     {"UpperRight", 2},
                                                     {"MiddleLeft", 3},
                                                     {"MiddleCenter", 4},
                                                     {"MiddleRight", 5},
                                                     {"LowerLeft", 6},
                                                     {"LowerCenter", 7},
                                                     {"LowerRight", 8}});
    // BoldAndItalic is the Bold and Italic bits together: 1 | 2 = 3.
    RegisterEnum<FontStyle>("Platform.FontStyle", {{"Normal", 0}, {"Bold", 1}, {"Italic", 2}, {"BoldAndItalic", 3}});
    RegisterEnum<Slider::Direction>("Platform.Slider.Direction",
                                    {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}});

    RegisterAsset<Sprite>("Platform.Sprite");

    RegisterComponent<RectTransform>("Platform.RectTransform");
    RegisterComponent<Canvas>("Platform.Canvas");
    RegisterComponent<CanvasGroup>("Platform.CanvasGroup");
    // Bases before the types built on them.
    RegisterComponent<Graphic>("Platform.Graphic");
    RegisterComponent<Image>("Platform.Image");
    RegisterComponent<Text>("Platform.Text");
    // Stays ahead of the controls below, by the same base-first order.
    RegisterComponent<Selectable>("Platform.Selectable");
    RegisterComponent<Button>("Platform.Button");
    RegisterComponent<Toggle>("Platform.Toggle");
    RegisterComponent<Slider>("Platform.Slider");
}

}  // namespace Platform
