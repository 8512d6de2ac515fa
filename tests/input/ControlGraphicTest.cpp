// What the dial and the joystick share: the graphic under the finger (placing, showing, hiding)
// and the mapping of screen points into the input area.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "input/DragInput.h"
#include "input/Joystick.h"
#include "input/support/InputWorld.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/tween/TweenManager.h"

using namespace Zo::InputSystem;
using Platform::Vector2;
using Platform::Vector3;

namespace {

constexpr float kTol = 1e-4f;

// The two controls name their visibility method differently. These overloads let one typed test
// drive both, and another control type in the list would need its own.
void Show(DragInput* c, bool visible) { c->SetVisibility(visible); }
void Show(Joystick* c, bool visible) { c->SetJoystickVisibility(visible); }

// Holds one control of type C together with the graphic it moves. In the typed tests this fixture
// is a dependent base, so its members are reached through this->.
template <class C>
class GraphicControlTest : public ::testing::Test, public InputTest::InputScene {
protected:
    // Builds and starts a control. The settings are assigned before Initialize, which puts the
    // graphic into its starting state from them. A test may call this again, and control then
    // points at the newest one.
    C* Make(bool showGraphics, bool animated, float overShoot = Platform::DefaultOvershoot) {
        control = this->template Build<C>();
        control->background = background;
        control->showGraphics = showGraphics;
        control->animated = animated;
        control->showDuration = 0.5f;
        // The Back eases run past their end value by an amount set by the overshoot, which the
        // overshoot test depends on.
        control->showEase = Platform::Ease::OutBack;
        control->hideEase = Platform::Ease::InBack;
        control->overShoot = overShoot;
        manager->Initialize();
        return control;
    }
    float Alpha() const { return background->GetAlpha(); }
    // Only x is read and stands for the whole scale.
    float Scale() const { return background->GetTransform()->GetLocalScale().x; }
    bool Active() const { return background->GetGameObject()->IsActiveSelf(); }

    C* control = nullptr;
};

using Controls = ::testing::Types<DragInput, Joystick>;
// Runs each test below once for DragInput and once for Joystick.
TYPED_TEST_SUITE(GraphicControlTest, Controls);

TYPED_TEST(GraphicControlTest, StartsHiddenAsItsStyleSays) {
    struct Case {
        bool showGraphics, animated;
        float alpha, scale;
    } cases[] = {
        {true, true, 1.0f, 0.0f},   // tweened in from nothing
        {false, true, 0.0f, 1.0f},  // never shown: transparent, left as it is
        {false, false, 0.0f, 1.0f},
        {true, false, 1.0f, 1.0f},  // switched on and off instead
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "showGraphics " << c.showGraphics << ", animated " << c.animated);
        this->Make(c.showGraphics, c.animated);
        // Animation counts only when there is a graphic to animate, so the animated flag alone
        // gives false.
        EXPECT_EQ(this->control->IsAnimated(), c.showGraphics && c.animated);
        EXPECT_EQ(this->Alpha(), c.alpha);
        EXPECT_EQ(this->Scale(), c.scale);
    }
}

TYPED_TEST(GraphicControlTest, ShowAndHideInAnyOrderTheLastCallWinsEvenWhilePaused) {
    this->Make(true, true);
    // Real time drives the tweens: a paused game still sees the graphic come and go.
    Platform::Time::SetTimeScale(0.0f);
    // One visibility call and the time allowed before the next.
    struct Step {
        bool visible;
        float waitAfter;  // real seconds
    };
    struct Case {
        std::vector<Step> calls;
        bool visible;
    } cases[] = {
        {{{true, 0}}, true},
        {{{true, 0}, {false, 0}}, false},
        {{{false, 0}, {true, 0}}, true},
        {{{true, 0}, {false, 0}, {true, 0}}, true},
        {{{false, 0.2f}, {true, 0.2f}, {false, 0}}, false},  // each cut short by the next
        {{{true, 1.0f}, {true, 0}}, true},
        {{{false, 0.1f}, {false, 0}}, false},
    };
    // The cases share one control with no reset between them, so each starts from what the last
    // one left. The second begins with the graphic fully shown, for instance.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.calls.size() << " calls, last " << c.calls.back().visible);
        for (const Step& s : c.calls) {
            Show(this->control, s.visible);
            this->Seconds(s.waitAfter);
        }
        // The last call in each case has no wait, so its sequence is still running when counted. A
        // second one would mean that an older call could still change the result.
        EXPECT_EQ(Platform::Tweens().ActiveCount(), 1u);  // earlier sequences were killed
        // Longer than the 0.5 second duration, so the last tween has ended before the values are
        // read.
        this->Seconds(0.6f);
        EXPECT_NEAR(this->Alpha(), c.visible ? 1.0f : 0.0f, kTol);
        EXPECT_NEAR(this->Scale(), c.visible ? 1.0f : 0.0f, kTol);
    }
    // The time scale is global, so it is put back for the tests that follow.
    Platform::Time::SetTimeScale(1.0f);
}

TYPED_TEST(GraphicControlTest, ShowingOvershootsByTheAuthoredAmount) {
    struct Case {
        float overShoot;
        bool passesOne;
    } cases[] = {{Platform::DefaultOvershoot, true}, {0.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "overshoot " << c.overShoot);
        this->Make(true, true, c.overShoot);
        Show(this->control, true);
        float peak = 0;
        for (int i = 0; i < 40; ++i) {
            this->Frame();
            // The overshoot exists only during the tween and is gone at the end, so the highest
            // scale has to be gathered frame by frame.
            peak = std::max(peak, this->Scale());
        }
        // The small margin above 1 keeps rounding from passing as an overshoot. With an amount of
        // 0 the curve rises to 1 without crossing it.
        EXPECT_EQ(peak > 1.001f, c.passesOne) << "peak " << peak;
        EXPECT_NEAR(this->Scale(), 1.0f, kTol);
    }
}

TYPED_TEST(GraphicControlTest, WithoutAnimationTheGraphicIsSwitchedOnAndOff) {
    this->Make(true, false);
    // The graphic starts switched on, so the first call has something to change. The repeated true
    // checks that showing it twice does no harm.
    for (bool visible : {false, true, true, false}) {
        Show(this->control, visible);
        EXPECT_EQ(this->Active(), visible);
    }
    EXPECT_EQ(Platform::Tweens().ActiveCount(), 0u);
}

TYPED_TEST(GraphicControlTest, WithoutGraphicsNothingShowsButTheEventsGoOut) {
    for (bool animated : {true, false}) {
        SCOPED_TRACE(animated ? "animated" : "not animated");
        // The journal outlives the control, so the previous round's events would otherwise be
        // counted again.
        this->journal.clear();
        this->Make(false, animated);
        this->Down({540, 960});
        this->Move({600, 1000});
        this->Frame();
        EXPECT_EQ(this->Alpha(), 0.0f);
        this->Up({600, 1000});
        this->Seconds(0.6f);
        EXPECT_EQ(this->Alpha(), 0.0f);
        // Transparency alone hides the graphic here: its scale stays at 1 and its object stays
        // active, in both rounds.
        EXPECT_EQ(this->Scale(), 1.0f);
        EXPECT_TRUE(this->Active());
        EXPECT_EQ(Platform::Tweens().ActiveCount(), 0u);
        std::string kinds;
        for (const auto& r : this->journal) kinds += r.kind;
        // One record each for the press, the move and the release, in that order; the frame in
        // between adds none.
        EXPECT_EQ(kinds, "SMF");
        // Only this scene's newest control is wired to the screen; the old one goes.
        Platform::Destroy(this->canvas->GetGameObject());
        this->Frame();
    }
}

TYPED_TEST(GraphicControlTest, PressShowsTheGraphicUnderTheFingerAndReleaseHidesIt) {
    this->Make(true, true);
    this->Down({740, 660});  // 200 right of and 300 below the centre
    // Counted from the centre of the area, at pixel (540, 960): 740 - 540 = 200 and 660 - 960 =
    // -300.
    EXPECT_NEAR(this->control->GetBackgroundPosition().x, 200.0f, kTol);
    EXPECT_NEAR(this->control->GetBackgroundPosition().y, -300.0f, kTol);
    const Vector3 placed = this->background->GetTransform()->GetLocalPosition();
    EXPECT_NEAR(placed.x, 200.0f, kTol);
    EXPECT_NEAR(placed.y, -300.0f, kTol);
    this->Seconds(0.6f);
    EXPECT_NEAR(this->Alpha(), 1.0f, kTol);
    this->Up({740, 660});
    this->Seconds(0.6f);
    EXPECT_NEAR(this->Alpha(), 0.0f, kTol);
    EXPECT_NEAR(this->Scale(), 0.0f, kTol);
}

TYPED_TEST(GraphicControlTest, SwitchedOffTheAreaTakesNoTouchesAndTheGraphicHides) {
    this->Make(true, true);
    // The graphic is brought fully into view first, so the zero alpha further down can only come
    // from switching the input off.
    Show(this->control, true);
    this->Seconds(0.6f);
    this->control->SetInput(false);
    // With the raycast target off, the event system no longer finds the area under the finger, so
    // the press below reaches no handler.
    EXPECT_FALSE(this->areaImage->raycastTarget);
    this->Down({540, 960});
    this->Up({540, 960});
    this->Seconds(0.6f);
    EXPECT_TRUE(this->journal.empty());
    EXPECT_NEAR(this->Alpha(), 0.0f, kTol);
    this->control->SetInput(true);
    this->Down({540, 960});
    // The single start belongs to this last press, as the journal was still empty just before the
    // input came back on.
    EXPECT_EQ(this->Of('S').size(), 1u);
}

TYPED_TEST(GraphicControlTest, ScreenPointsMapIntoTheAreaAndOffScreenPointsOntoItsEdge) {
    // A screen that is not the reference shape, so area units are not pixels.
    this->ui->SetScreenSize(800, 1200);
    this->Make(true, true);
    const Vector2 size = this->area->GetSize();
    // If the widths were equal, a mapping that returned plain pixels would pass on x as well.
    ASSERT_NE(size.x, 800.0f);
    struct Case {
        Vector2 screen;
        Vector2 fraction;  // of the area's size
    } cases[] = {
        {{200, 300}, {0.25f, 0.25f}}, {{800, 1200}, {1, 1}},   {{-50, 600}, {0, 0.5f}},
        {{900, -10}, {1, 0}},         {{400, 5000}, {0.5f, 1}}, {{-1e9f, -1e9f}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "screen " << c.screen.x << ", " << c.screen.y);
        // Each axis is divided by the screen size and held between 0 and 1. (200, 300) on 800 x
        // 1200 is a quarter both ways, while (900, -10) ends at the lower right corner, (1, 0).
        const Vector2 p = this->control->ScreenPosToCanvasPos(c.screen);
        EXPECT_NEAR(p.x, size.x * c.fraction.x, kTol);
        EXPECT_NEAR(p.y, size.y * c.fraction.y, kTol);
    }
    // Through the event system: a press beyond the top-left corner puts the graphic on it.
    this->Down({-100, 2000});
    EXPECT_EQ(this->Of('S').size(), 1u);
    EXPECT_NEAR(this->control->GetStartPoint().x, 0.0f, kTol);
    // The start point is counted from the area's lower left, so the top-left corner is (0,
    // height).
    EXPECT_NEAR(this->control->GetStartPoint().y, size.y, kTol);
    const Vector3 placed = this->background->GetTransform()->GetLocalPosition();
    // The graphic's own position is counted from the centre, so the same corner is half the width
    // to the left and half the height up.
    EXPECT_NEAR(placed.x, -size.x / 2, kTol);
    EXPECT_NEAR(placed.y, size.y / 2, kTol);
}

}  // namespace
