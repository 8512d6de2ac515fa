/*
 * Eases a two-colour background through a shuffled palette and hands out block colours that walk
 * the same palette. Awake copies the palette, calls Reset and starts a routine that moves the
 * background on periodically; BlockColor and Step can move it on as well. These paths meet in
 * Retarget, which picks the target colours, and Step blends the shown colours towards them and
 * writes them to the material. Blocks and background keep separate index pairs into one list,
 * which needs at least two colours.
 */
#include "extras/BackgroundColors.h"

#include <utility>

#include "core/utility/GameRandom.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/Routine.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"
#include "platform/render/Material.h"

using Platform::Color;

namespace {
Color Blend(Color a, Color b, float t) { return Color::Lerp(a, b, t); }

// Squared distance over all four channels; the caller compares it with a squared threshold, so no
// root is needed.
float Distance2(Color a, Color b) {
    const float r = a.r - b.r, g = a.g - b.g, bl = a.b - b.b, al = a.a - b.a;
    return r * r + g * g + bl * bl + al * al;
}
}  // namespace

void ColorBP::Reflect(Platform::TypeBuilder<ColorBP>& t) {
    t.Field("blockColor", &ColorBP::blockColor)
        .Field("TopColor", &ColorBP::TopColor)
        .Field("BottomColor", &ColorBP::BottomColor);
}

void ColorPalette::Reflect(Platform::TypeBuilder<ColorPalette>& t) { t.Field("colors", &ColorPalette::colors); }

void ColorController::Reflect(Platform::TypeBuilder<ColorController>& t) {
    t.Field("colorPalette", &ColorController::colorPalette)
        .Field("delta", &ColorController::delta)
        .Field("backgroundMat", &ColorController::backgroundMat)
        .Field("bgTransitionSpeed", &ColorController::bgTransitionSpeed);
    t.Method("Reset", &ColorController::Reset).Method("nextColor", &ColorController::nextColor);
}

void ColorController::Awake() {
    // Its own stream, seeded from where the game's source stands now without drawing from it.
    shuffle.Seed(Zo::Utility::GameRandom().State() ^ 0x536b79u);
    // Works on a copy, so shuffling leaves the palette asset in its authored order.
    if (const ColorPalette* palette = colorPalette.Get()) colors = palette->colors;
    if (colors.size() < 2) {
        Platform::Log("ColorController: the palette needs two colours or more; the background stays as it is");
        // An empty list switches the controller off: the other methods return early on fewer than
        // two colours.
        colors.clear();
        return;
    }
    Reset();
    StartRoutine(Cycle());
}

Platform::Routine ColorController::Cycle() {
    for (;;) {
        // Waiting comes first, so the colours set up by Reset get a full period before the first
        // step.
        co_await Platform::WaitSeconds{5};
        nextColor();
    }
}

int ColorController::Next(int index) const {
    const int n = static_cast<int>(colors.size());
    // Wraps at the end: with 4 colours, 3 is followed by 0. The check for 0 avoids a modulo by
    // zero.
    return n == 0 ? 0 : (index + 1) % n;
}

void ColorController::Shuffle() {
    // Every entry leaves its place: j never equals i.
    for (int i = static_cast<int>(colors.size()) - 1; i >= 1; --i) {
        // The upper bound is exclusive. With two colours the only possible draw is 0, so each
        // shuffle swaps them.
        const int j = shuffle.Range(0, i);
        std::swap(colors[static_cast<size_t>(i)], colors[static_cast<size_t>(j)]);
    }
}

void ColorController::Reset() {
    if (colors.size() < 2) return;
    Shuffle();
    // The first BlockColor call adds delta before blending, so it starts at 0 and returns the
    // first entry's pure block colour.
    time = -delta;
    nextColor();
    blockIndexFrom = 0;
    blockIndexTo = 1;
    bgIndexFrom = 0;
    bgIndexTo = 1;
    bgTopColor = colors[0].TopColor;
    bgBottomColor = colors[0].BottomColor;
}

// Targets follow the block progress: at time 0.5 they lie halfway between the two background
// entries. Callers must have checked that the list is not empty.
void ColorController::Retarget() {
    const float t = Platform::Mathf::Clamp01(time);
    const ColorBP& a = colors[static_cast<size_t>(bgIndexFrom)];
    const ColorBP& b = colors[static_cast<size_t>(bgIndexTo)];
    topBGTo = Blend(a.TopColor, b.TopColor, t);
    bottomBGTo = Blend(a.BottomColor, b.BottomColor, t);
}

void ColorController::nextColor() {
    if (colors.size() < 2) return;
    // The order matters: the second index is derived from the first one's new value, so the pair
    // stays adjacent.
    bgIndexFrom = Next(bgIndexFrom);
    bgIndexTo = Next(bgIndexFrom);
    Retarget();
}

Color ColorController::BlockColor() {
    if (colors.size() < 2) return Color{1, 1, 1, 1};
    time += delta;
    // With delta 0.25, calls after a Reset blend at 0, 0.25, 0.5, 0.75 and 1; the next would be
    // 1.25, so time returns to 0 and the pair moves on. The old end colour is the new start
    // colour, so blocks show no jump.
    if (time > 1) {
        time = 0;
        blockIndexFrom = Next(blockIndexFrom);
        blockIndexTo = Next(blockIndexFrom);
        bgIndexFrom = Next(bgIndexFrom);
        bgIndexTo = Next(bgIndexFrom);
    }
    Retarget();
    return Blend(colors[static_cast<size_t>(blockIndexFrom)].blockColor, colors[static_cast<size_t>(blockIndexTo)].blockColor,
                 Platform::Mathf::Clamp01(time));
}

void ColorController::Update() { Step(Platform::Time::DeltaTime()); }

void ColorController::Step(float dt) {
    if (colors.size() < 2) return;
    // Clamped so that a long frame lands on the target instead of overshooting: 0.5 s at speed 4
    // gives 2, cut to 1.
    const float k = Platform::Mathf::Clamp01(dt * bgTransitionSpeed);
    bgTopColor = Blend(bgTopColor, topBGTo, k);
    bgBottomColor = Blend(bgBottomColor, bottomBGTo, k);
    // Only the bottom colour decides arrival, at a distance of about 0.00001. The background can
    // therefore move on before the routine's wait is over.
    if (Distance2(bgBottomColor, bottomBGTo) < 9.9999994e-11f) nextColor();
    // Without a material the blending still advances; only the output is skipped.
    if (Platform::Material* m = backgroundMat.Get()) {
        m->SetColor("_TopColor", bgTopColor);
        m->SetColor("_BottomColor", bgBottomColor);
    }
}
