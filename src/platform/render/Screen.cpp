/*
 * Holds the output's size, density and safe area in one process-wide record, which Screen's static
 * methods read and replace.
 */
#include "platform/render/Screen.h"

#include <algorithm>
#include <cmath>

namespace Platform {

namespace {
// One screen per process: this is the window's state, like the device it stands for.
struct ScreenState {
    int width = 1080;
    int height = 1920;
    float dpi = 440;
    bool hasSafeArea = false;
    Rect safeArea;
};
// Built on the first call, so it is ready however early it is asked for.
ScreenState& State() {
    static ScreenState s;
    return s;
}
}  // namespace

int Screen::Width() { return State().width; }
int Screen::Height() { return State().height; }

void Screen::SetSize(int width, int height) {
    State().width = std::max(width, 1);
    State().height = std::max(height, 1);
}

float Screen::Dpi() { return State().dpi; }
void Screen::SetDpi(float dpi) {
    // Zero, negative, infinite and NaN values leave the old density standing.
    if (std::isfinite(dpi) && dpi > 0) State().dpi = dpi;
}

Rect Screen::SafeArea() {
    const ScreenState& s = State();
    if (s.hasSafeArea) return s.safeArea;
    // Computed on each call, so it follows SetSize; a rectangle once set does not.
    return Rect(0, 0, static_cast<float>(s.width), static_cast<float>(s.height));
}

void Screen::SetSafeArea(const Rect& area) {
    State().hasSafeArea = true;
    State().safeArea = area;
}

void Screen::Reset() { State() = ScreenState{}; }

}  // namespace Platform
