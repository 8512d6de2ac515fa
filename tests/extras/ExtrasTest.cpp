/*
 * Checks how the background controller cycles its colours and how two animation components pose
 * their transforms. The controller tests build a palette whose entries can be recognised by their
 * red value, then read back the order, the shown colour and the target after resets and steps. The
 * animation tests mostly call Apply with a chosen time, so a pose can be checked without ticking;
 * the engine is stepped where a component's own timing matters. Controllers are configured on an
 * inactive object, because activation already shuffles the palette.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "core/utility/GameRandom.h"
#include "extras/BackgroundColors.h"
#include "extras/ExtrasTypes.h"
#include "extras/SimpleAnimations.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/devices/Random.h"
#include "platform/render/Material.h"
#include "platform/support/EngineWorld.h"

namespace {

using Platform::Color;
using Platform::GameObject;

// Entry i is told apart by its top colour's red: i / 10.
ColorPalette Palette(int n) {
    ColorPalette p;
    for (int i = 0; i < n; ++i) {
        const float v = static_cast<float>(i) / 10;
        // The third colour carries the value in green instead of red: entry 3 becomes (0.3, 0, 0),
        // (0.3, 0, 0) and (0, 0.3, 0).
        p.colors.push_back({{v, 0, 0, 1}, {v, 0, 0, 1}, {0, v, 0, 1}});
    }
    return p;
}

// Inverts the palette's numbering. It rounds because a float such as 0.3 times 10 need not be
// exactly 3, and truncation could then give the entry below.
int Entry(Color top) { return static_cast<int>(std::lround(top.r * 10)); }

class ExtrasTest : public ::testing::Test, public Testing::EngineWorld {
protected:
    ExtrasTest() : EngineWorld({.types = &Game::RegisterExtrasTypes}) {}

    // Builds an active controller. The fields are set before activation so that its first shuffle
    // finds the palette. The palette is held by address and must outlive the controller's use of
    // it.
    ColorController* Controller(ColorPalette& palette, float speed) {
        GameObject* go = GameObject::Create("Sky");
        go->SetActive(false);
        auto* c = go->AddComponent<ColorController>();
        c->colorPalette = &palette;
        c->backgroundMat = &sky;
        c->bgTransitionSpeed = speed;
        go->SetActive(true);
        return c;
    }

    Platform::Material sky;
};

TEST_F(ExtrasTest, TheShuffleReordersACopyFromItsOwnStream) {
    ColorPalette palette = Palette(6);
    Zo::Utility::GameRandom().Seed(77);
    // The activation shuffles below count too, so a single draw from the game's shared generator
    // would change this state.
    const std::uint64_t before = Zo::Utility::GameRandom().State();
    std::set<std::vector<int>> orders;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        ColorController* c = Controller(palette, 1);
        // The seed goes in before Reset, so that the order read below is drawn from it.
        c->SeedShuffle(seed);
        c->Reset();
        std::vector<int> order;
        for (const ColorBP& e : c->Colors()) order.push_back(Entry(e.TopColor));
        orders.insert(order);
        // A lost or repeated entry would leave fewer than six distinct numbers here.
        std::set<int> seen(order.begin(), order.end());
        EXPECT_EQ(seen.size(), 6u) << "a shuffle only reorders";
    }
    EXPECT_GT(orders.size(), 5u) << "different seeds give different orders";
    EXPECT_EQ(Zo::Utility::GameRandom().State(), before);
    EXPECT_EQ(Entry(palette.colors[3].TopColor), 3) << "the asset is never reordered";
}

TEST_F(ExtrasTest, EveryShuffleMovesEveryEntry) {
    ColorPalette palette = Palette(7);
    for (std::uint64_t seed = 1; seed <= 50; ++seed) {
        GameObject* go = GameObject::Create("Sky");
        go->SetActive(false);
        auto* c = go->AddComponent<ColorController>();
        c->colorPalette = &palette;
        go->SetActive(true);  // shuffles once from the asset's order
        // Kept as a copy, to be compared with the order after the next shuffle.
        const std::vector<ColorBP> once = c->Colors();
        for (size_t i = 0; i < once.size(); ++i)
            EXPECT_NE(Entry(once[i].TopColor), static_cast<int>(i)) << "seed " << seed << " entry " << i;
        c->SeedShuffle(seed);
        c->Reset();
        // The second shuffle is measured against the previous order, not the asset's, so an entry
        // may return to its asset position here.
        for (size_t i = 0; i < once.size(); ++i)
            EXPECT_NE(Entry(c->Colors()[i].TopColor), Entry(once[i].TopColor)) << "seed " << seed << " entry " << i;
    }
}

TEST_F(ExtrasTest, TwoEntriesAlternateAndAnInstantSpeedStepsOneEntryPerFrame) {
    ColorPalette palette = Palette(2);
    ColorController* c = Controller(palette, 1000);
    // Reads through the controller's shuffled list, so the expectations hold whichever palette
    // entry comes first.
    const auto top = [c](int index) { return Entry(c->Colors()[static_cast<size_t>(index)].TopColor); };
    EXPECT_EQ(Entry(c->TopShown()), top(0));
    EXPECT_EQ(Entry(c->TopTarget()), top(1)) << "starts blending towards entry 1";
    // The first catch-up advances from entry 0 again (the restart put it back there), so it
    // targets entry 1 once more; from then on the targets alternate, one entry per frame.
    for (int expected : {1, 0, 1, 0, 1}) {
        // Read before the step, which both reaches this target and picks the next one.
        const Color before = c->TopTarget();
        c->Step(0.02f);
        EXPECT_EQ(c->TopShown(), before) << "caught up within the frame";
        EXPECT_EQ(Entry(c->TopTarget()), top(expected));
        EXPECT_EQ(sky.GetColor("_TopColor"), c->TopShown());
        EXPECT_EQ(sky.GetColor("_BottomColor"), c->BottomShown());
    }
}

TEST_F(ExtrasTest, TheTargetsMoveOnEveryFiveSecondsWhenTheColoursAreSlow) {
    ColorPalette palette = Palette(4);
    // At this speed the colours do not catch up within the test, so only the timer can move the
    // targets.
    ColorController* c = Controller(palette, 0.01f);
    const int target = c->BackgroundFrom();
    engine.StepSeconds(4.9f);
    EXPECT_EQ(c->BackgroundFrom(), target);
    // The total is now 5.1 seconds, just past the change.
    engine.StepSeconds(0.2f);
    EXPECT_EQ(c->BackgroundFrom(), (target + 1) % 4);
}

TEST_F(ExtrasTest, TheSwingAndTheMoveFollowGameTime) {
    const auto swing = [](float offset) {
        GameObject* go = GameObject::Create("Swing");
        go->SetActive(false);
        auto* r = go->AddComponent<RotateAnimation>();
        r->speed = 360;
        r->offset = offset;
        r->from = {0, 0, 0};
        r->to = {0, 80, 0};
        r->ease = Platform::AnimationCurve::Linear(0, 0, 1, 1);
        go->SetActive(true);
        return r;
    };
    RotateAnimation* plain = swing(0);
    RotateAnimation* ahead = swing(180);
    // An offset of 180 degrees at 360 degrees per second is a lead of 0.5 seconds, so both swings
    // must agree when the plain one is given that much more time.
    for (float t : {0.1f, 0.3f}) {
        plain->Apply(t + 0.5f);
        ahead->Apply(t);
        EXPECT_NEAR(ahead->GetTransform()->GetLocalEulerAngles().y, plain->GetTransform()->GetLocalEulerAngles().y, 1e-3f);
    }
    // A quarter second at 360 degrees per second is a quarter of a cycle, and the linear curve
    // turns that into a quarter of 80, which is 20.
    plain->Apply(0.25f);
    EXPECT_NEAR(plain->GetTransform()->GetLocalEulerAngles().y, 20.0f, 1e-3f);

    auto* move = GameObject::Create("Move")->AddComponent<SineMoveAnimation>();
    move->speed = 1;
    move->startPos = {0, 0, 0};
    move->endPos = {0, 4, 0};
    move->ease = Platform::AnimationCurve::Linear(0, 0, 1, 1);
    // At speed 1 the full trip there and back takes two seconds: even times are at the start, odd
    // times at the end.
    for (float t : {0.0f, 2.0f, 4.0f}) {
        move->Apply(t);
        EXPECT_NEAR(move->GetTransform()->GetLocalPosition().y, 0.0f, 1e-5f) << t;
        move->Apply(t + 1);
        EXPECT_NEAR(move->GetTransform()->GetLocalPosition().y, 4.0f, 1e-5f) << t + 1;
    }

    // Ticking by itself, it stops when switched off and (started once only) stays still after.
    engine.StepSeconds(0.5f);
    // Half a second is half of the way to 4. The loose tolerance leaves room for where the frames
    // fall.
    EXPECT_NEAR(move->GetTransform()->GetLocalPosition().y, 2.0f, 0.1f);
    move->GetGameObject()->SetActive(false);
    move->GetGameObject()->SetActive(true);
    const float held = move->GetTransform()->GetLocalPosition().y;
    engine.StepSeconds(0.25f);
    // Exact equality is meant: nothing may write the position after the object is switched back
    // on.
    EXPECT_EQ(move->GetTransform()->GetLocalPosition().y, held);
}

}  // namespace
