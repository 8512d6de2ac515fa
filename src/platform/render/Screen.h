#pragma once
#include "platform/math/Rect.h"

namespace Platform {

// Size of the output in pixels, origin at the bottom left. The window sets it when it opens or
// resizes; tests set it by hand. Until then it is a portrait phone (1080 x 1920).
class Screen {
public:
    static int Width();
    static int Height();
    // Sizes below one pixel become one.
    static void SetSize(int width, int height);
    static float Dpi();
    static void SetDpi(float dpi);
    // The part of the screen free of notches and rounded corners; the whole screen unless set.
    static Rect SafeArea();
    static void SetSafeArea(const Rect& area);
    // Back to the defaults (a fresh phone screen, no safe area set).
    static void Reset();
};

}  // namespace Platform
