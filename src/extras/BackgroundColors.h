#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/DataAsset.h"
#include "platform/devices/Random.h"
#include "platform/math/Color.h"

namespace Platform {
template <class T>
class TypeBuilder;
class Material;
class Routine;
}  // namespace Platform

// One entry of a background palette.
struct ColorBP {
    using Reflected = void;
    static void Reflect(Platform::TypeBuilder<ColorBP>& t);
    Platform::Color blockColor{1, 1, 1, 1};
    Platform::Color TopColor{1, 1, 1, 1};
    Platform::Color BottomColor{1, 1, 1, 1};
};

class ColorPalette final : public Platform::DataAsset {
public:
    static void Reflect(Platform::TypeBuilder<ColorPalette>& t);
    std::vector<ColorBP> colors;
};

// Drifts the background material's two colours through a shuffled copy of a palette: the shown
// colours close in on their targets every frame, and the targets move on to the next entry every
// 5 seconds or as soon as the bottom colour has caught up. The shuffle draws from the
// controller's own random stream, so the sky never changes what the race draws.
class ColorController : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<ColorController>& t);

    Platform::AssetRef<ColorPalette> colorPalette;
    float delta = 0.01f;
    Platform::AssetRef<Platform::Material> backgroundMat;
    float bgTransitionSpeed = 1;

    void Awake() override;
    void Update() override;
    // One frame of `dt` seconds: blend, move on when caught up, write the material.
    void Step(float dt);

    void Reset();
    void nextColor();
    // Each read moves the block colours on by delta.
    Platform::Color BlockColor();

    // Seeds the shuffle's own stream (Awake seeds it from the game's random source without
    // drawing from it).
    void SeedShuffle(std::uint64_t seed) { shuffle.Seed(seed); }

    const std::vector<ColorBP>& Colors() const { return colors; }
    Platform::Color TopShown() const { return bgTopColor; }
    Platform::Color BottomShown() const { return bgBottomColor; }
    Platform::Color TopTarget() const { return topBGTo; }
    Platform::Color BottomTarget() const { return bottomBGTo; }
    int BackgroundFrom() const { return bgIndexFrom; }
    int BackgroundTo() const { return bgIndexTo; }

private:
    void Shuffle();
    void Retarget();
    int Next(int index) const;
    Platform::Routine Cycle();

    std::vector<ColorBP> colors;
    float time = 0;
    int blockIndexFrom = 0;
    int blockIndexTo = 1;
    Platform::Color bgTopColor;
    Platform::Color bgBottomColor;
    Platform::Color topBGTo;
    Platform::Color bottomBGTo;
    int bgIndexFrom = 0;
    int bgIndexTo = 1;
    Platform::Random shuffle;
};
