/*
 * Checks how anchors, pivot, offsets and canvas scale turn into Transform positions, rectangles
 * and screen points, with expected values worked out by hand. The early tests use a plain 400 x
 * 200 parent and read results straight after a setter. The canvas tests change the screen size and
 * follow the scale down to child rectangles and back from screen points. The frame tests change
 * something, run Frame() and read the raw Transforms, since the rectangle queries would update the
 * layout themselves.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/Quaternion.h"
#include "platform/render/Screen.h"
#include "platform/support/UIWorld.h"
#include "platform/ui/RectTransformUtility.h"

using namespace Platform;

namespace {

constexpr float kEps = 1e-3f;

void ExpectNear(Vector2 actual, Vector2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, kEps) << what;
    EXPECT_NEAR(actual.y, expected.y, kEps) << what;
}

// A rectangle is given by its lower-left corner, measured from the pivot for GetRect() and from
// the screen's corner for GetScreenRect(), followed by its size.
void ExpectRect(const Rect& actual, const Rect& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, kEps) << what;
    EXPECT_NEAR(actual.y, expected.y, kEps) << what;
    EXPECT_NEAR(actual.width, expected.width, kEps) << what;
    EXPECT_NEAR(actual.height, expected.height, kEps) << what;
}

// Gives the place of the pivot relative to the parent's pivot, not a corner of the rectangle.
Vector2 LocalXY(const RectTransform* rt) {
    Vector3 p = rt->GetTransform()->GetLocalPosition();
    return {p.x, p.y};
}

using RectTransformTest = UIFixture;

// The parent is 400 x 200 with a centred pivot, so its rectangle runs from (-200, -100) to (200, 100).
TEST_F(RectTransformTest, AnchorsPivotAndSizeGiveLocalPositionAndRect) {
    // Size is the anchor span times the parent's size, plus sizeDelta. The local position is the
    // point between the anchors at the pivot's fraction, plus anchoredPosition. The rectangle
    // starts at minus pivot times size.
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        Vector2 localPosition;
        Rect rect;
    };
    // In the last row the anchors span the whole parent, so the size is 400 x 200. The pivot
    // fraction 0.25 picks x = -200 + 0.25 * 400 = -100, and adding 3 gives -97; y is -100 + 4 =
    // -96. The rectangle starts at -0.25 * 400 = -100.
    const Case cases[] = {
        {"centre anchors", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {100, 50}, {10, 20}, {-50, -25, 100, 50}},
        {"bottom-left anchor and pivot", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {-190, -80}, {0, 0, 100, 50}},
        {"top-right anchor and pivot", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {50, 50}, {195, 95}, {-50, -50, 50, 50}},
        {"stretch both ways, inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {0, 0}, {-190, -80, 380, 160}},
        {"stretch along the top, hanging pivot", {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 60}, {0, 90}, {-200, -60, 400, 60}},
        {"stretch with an off-centre pivot", {0, 0}, {1, 1}, {0.25f, 0}, {3, 4}, {0, 0}, {-97, -96}, {-100, 0, 400, 200}},
    };
    RectTransform* parent = CreateUIObject("Parent");
    parent->SetSizeDelta({400, 200});
    for (const Case& c : cases) {
        RectTransform* rt = MakeRect(parent, c.name, c.anchorMin, c.anchorMax, c.pivot, c.anchoredPosition, c.sizeDelta);
        ExpectNear(LocalXY(rt), c.localPosition, c.name);
        ExpectRect(rt->GetRect(), c.rect, c.name);
        ExpectNear(rt->GetSize(), c.rect.size(), c.name);
        // Reading the anchored position back must return the input, whatever the anchors and pivot
        // did to the local position.
        ExpectNear(rt->GetAnchoredPosition(), c.anchoredPosition, c.name);
    }
}

TEST_F(RectTransformTest, ChildrenFollowTheirAnchorsWhenTheParentResizes) {
    RectTransform* parent = CreateUIObject("Parent");
    parent->SetSizeDelta({400, 200});
    RectTransform* corner = MakeRect(parent, "Corner", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {50, 50});
    RectTransform* fill = MakeRect(parent, "Fill", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20});

    // The parent's top-right corner moves from (200, 100) to (300, 150), and the corner child
    // stays 5 inside it. The fill child becomes 600 - 20 by 300 - 20.
    parent->SetSizeDelta({600, 300});
    ExpectNear(LocalXY(corner), {295, 145}, "corner after resize");
    ExpectNear(corner->GetAnchoredPosition(), {-5, -5}, "corner keeps its anchored position");
    ExpectNear(fill->GetSize(), {580, 280}, "stretched child grows");

    // The top-right corner is now at (600, 300) from the parent's pivot, so the child's local
    // position changes although its anchored position does not.
    parent->SetPivot({0, 0});  // the parent's rectangle now starts at its origin
    ExpectNear(LocalXY(corner), {595, 295}, "corner after pivot change");
}

TEST_F(RectTransformTest, MovingTheTransformMovesTheAnchoredPosition) {
    RectTransform* parent = CreateUIObject("Parent");
    parent->SetSizeDelta({400, 200});
    RectTransform* rt = MakeRect(parent, "Child", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {50, 50});

    // The anchor is the parent's corner at (200, 100), so a pivot at the origin reads as (-200,
    // -100). The layout deals in x and y only, and z has to survive.
    rt->GetTransform()->SetLocalPosition({0, 0, 7});
    ExpectNear(rt->GetAnchoredPosition(), {-200, -100}, "after a direct move");
    EXPECT_FLOAT_EQ(rt->GetTransform()->GetLocalPosition().z, 7);

    // The direct move is kept when the parent then changes size; the anchor carries it from there.
    rt->GetTransform()->SetLocalPosition({10, 10, 0});
    // Before the resize the move counts as (10 - 200, 10 - 100) = (-190, -90). The right edge then
    // goes from 200 to 250, giving x = 250 - 190 = 60. Laying out from the earlier anchored value
    // would lose the move.
    parent->SetSizeDelta({500, 200});
    ExpectNear(rt->GetAnchoredPosition(), {-190, -90}, "move adopted before the resize");
    ExpectNear(LocalXY(rt), {60, 10}, "then carried by the anchor");
}

TEST_F(RectTransformTest, OffsetsAndSizeWithCurrentAnchors) {
    RectTransform* parent = CreateUIObject("Parent");
    parent->SetSizeDelta({400, 200});
    RectTransform* rt = MakeRect(parent, "Inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});

    // Offsets run from each anchor to the matching corner. The corners land at (-190, -80) and
    // (170, 60), which makes the size 360 x 140 and the centre (-10, -10).
    rt->SetOffsetMin({10, 20});
    rt->SetOffsetMax({-30, -40});
    ExpectRect(rt->GetRect(), {-180, -70, 360, 140}, "inset rect");
    ExpectNear(LocalXY(rt), {-10, -10}, "inset centre");
    ExpectNear(rt->GetOffsetMin(), {10, 20}, "offsetMin reads back");
    ExpectNear(rt->GetOffsetMax(), {-30, -40}, "offsetMax reads back");

    // The anchors still span 400, so a width of 100 needs a sizeDelta of 100 - 400 = -300. The
    // other axis is left alone.
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
    EXPECT_NEAR(rt->GetSize().x, 100, kEps);
    EXPECT_NEAR(rt->GetSizeDelta().x, -300, kEps);
    EXPECT_NEAR(rt->GetSize().y, 140, kEps);
}

TEST_F(RectTransformTest, NonFiniteValuesAreRefused) {
    RectTransform* rt = CreateUIObject("Rect");
    rt->SetSizeDelta({40, 30});
    rt->SetAnchoredPosition({1, 2});
    const float nan = std::nanf("");
    // One bad component refuses the whole pair: the valid 1 for the height is not taken either,
    // and the size stays 40 x 30.
    rt->SetSizeDelta({nan, 1});
    rt->SetAnchoredPosition({1, nan});
    rt->SetPivot({nan, nan});
    rt->SetAnchors({0, 0}, {INFINITY, 1});
    ExpectNear(rt->GetSize(), {40, 30}, "size kept");
    ExpectNear(rt->GetAnchoredPosition(), {1, 2}, "position kept");
    // Pivot and anchors were not set in this test, so the values kept are the ones CreateUIObject
    // gave.
    ExpectNear(rt->GetPivot(), {0.5f, 0.5f}, "pivot kept");
    ExpectNear(rt->GetAnchorMax(), {0.5f, 0.5f}, "anchors kept");
}

// ----- canvases and screen points

TEST_F(RectTransformTest, CanvasScaleFactorBlendsWidthAndHeight) {
    // A match of 0 takes the width ratio to 1080, 1 takes the height ratio to 1920, and values
    // between blend them geometrically. For 800 x 1600 at 0.5 a plain average would give 0.787037,
    // outside the tolerance.
    struct Case {
        int width, height;
        float match;
        float expected;
    };
    const Case cases[] = {
        {1080, 1920, 0.5f, 1.0f},
        {800, 1600, 0.0f, 800.0f / 1080.0f},
        {800, 1600, 1.0f, 1600.0f / 1920.0f},
        {800, 1600, 0.5f, 0.785674201f},  // sqrt(800/1080 * 1600/1920)
        {2160, 3840, 0.5f, 2.0f},
    };
    RectTransform* canvasRect = MakeCanvas();
    auto* canvas = canvasRect->GetGameObject()->GetComponent<Canvas>();
    for (const Case& c : cases) {
        ui->SetScreenSize(c.width, c.height);
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->GetScaleFactor(), c.expected, 1e-5f) << c.width << "x" << c.height << " match " << c.match;
        // The canvas is measured in its own units, so the screen size is divided by the scale:
        // 2160 x 3840 at scale 2 is again 1080 x 1920.
        ExpectNear(canvasRect->GetSize(), Vector2(c.width / c.expected, c.height / c.expected), "canvas size");
    }
}

TEST_F(RectTransformTest, ScreenPointsMapIntoAScaledCanvas) {
    ui->SetScreenSize(800, 1600);
    RectTransform* canvas = MakeCanvas();
    // Expected screen values are written as multiples of the actual scale, so they hold whichever
    // way the canvas blends width and height.
    const float s = canvas->GetGameObject()->GetComponent<Canvas>()->GetScaleFactor();
    // 200 x 100 canvas units, lower-left corner at (100, 200) canvas units from the screen's corner.
    RectTransform* box = MakeRect(canvas, "Box", {0, 0}, {0, 0}, {0, 0}, {100, 200}, {200, 100});

    ExpectRect(box->GetScreenRect(), {100 * s, 200 * s, 200 * s, 100 * s}, "screen rect");
    Vector2 local;
    // Asserted rather than expected, because the local point means nothing if the call fails. The
    // point lies 150 - 100 = 50 and 230 - 200 = 30 units from the box's lower-left pivot.
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(box, {150 * s, 230 * s}, local));
    ExpectNear(local, {50, 30}, "local point");
    // The box covers 100 to 300 by 200 to 300 canvas units. These points lie one unit inside the
    // corner, one unit left of it and one unit above the top.
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(box, {101 * s, 201 * s}));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(box, {99 * s, 250 * s}));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(box, {150 * s, 301 * s}));
    EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(box, {std::nanf(""), 0}, local));

    // A rectangle turned a quarter about the screen normal sees the screen's +x as its -y.
    RectTransform* turned = MakeRect(canvas, "Turned", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 40});
    turned->GetTransform()->SetLocalRotation(Quaternion::Euler(0, 0, 90));
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(turned, {400 + 10 * s, 800}, local));
    ExpectNear(local, {0, -10}, "turned local point");
    // Turned, the 100 x 40 rectangle reaches 50 units up and only 20 sideways, so 45 units is
    // inside upwards and outside to the right.
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(turned, {400, 800 + 45 * s}));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(turned, {400 + 45 * s, 800}));
}

TEST_F(RectTransformTest, AScreenChangeLaysTheCanvasOutAgain) {
    RectTransform* canvas = MakeCanvas();
    canvas->GetGameObject()->GetComponent<Canvas>()->matchWidthOrHeight = 0;  // scale by width only
    RectTransform* top = MakeRect(canvas, "TopBar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 100});
    ExpectRect(top->GetScreenRect(), {0, 1820, 1080, 100}, "top bar on the reference screen");

    ui->SetScreenSize(540, 1170);  // half as wide, taller than the reference aspect
    // Scale 0.5: the canvas is 1080 x 2340 units; the bar stays at the top, 100 units = 50 pixels.
    Vector3 p = top->GetTransform()->GetPosition();
    EXPECT_NEAR(p.y, 1170, kEps) << "the Transform itself followed, not just the queries";
    // The top edge is at 1170 and the bar is 50 pixels high, so its lower edge is at 1120.
    ExpectRect(top->GetScreenRect(), {0, 1120, 540, 50}, "top bar on the tall screen");
}

// The frame lays the canvases out only when something it reads changed: each of these changes
// reaches the Transforms at the next frame, also after frames with nothing to do.
TEST_F(RectTransformTest, AFrameLaysOutWhatChangedSinceTheLastLayout) {
    struct Case {
        const char* what;
        void (*change)(RectTransform* canvas);
        float scale;      // the canvas Transform's scale afterwards
        Vector2 centre;   // its local position
        float barY;       // the top bar's local y
    };
    // The bar's local y is half the canvas height in units, as the canvas pivot is central. At
    // scale 0.5 that is 1170 / 0.5 / 2 = 1170; at constant scale 2 it is 1920 / 2 / 2 = 480.
    const Case cases[] = {
        {"the window resized the screen", [](RectTransform*) { Screen::SetSize(540, 1170); }, 0.5f, {270, 585}, 1170},
        {"the canvas's scaling set in code",
         [](RectTransform* c) {
             auto* canvas = c->GetGameObject()->GetComponent<Canvas>();
             canvas->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
             canvas->scaleFactor = 2;
         },
         2, {540, 960}, 480},
        {"the canvas's Transform moved by hand",
         [](RectTransform* c) {
             // A canvas places its own Transform, so the next frame overwrites these values,
             // unlike a direct move of an ordinary child rectangle, which is adopted.
             c->GetTransform()->SetLocalScale({3, 3, 3});
             c->GetTransform()->SetLocalPosition({1, 2, 0});
         },
         1, {540, 960}, 960},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The screen size is shared state and the first row leaves it at 540 x 1170, so every row
        // sets it back before building its canvas.
        Screen::SetSize(1080, 1920);
        RectTransform* canvas = MakeCanvas();
        canvas->GetGameObject()->GetComponent<Canvas>()->matchWidthOrHeight = 0;  // scale by width only
        RectTransform* bar = MakeRect(canvas, "TopBar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 100});
        Frame();
        Frame();  // nothing changed: no layout needed
        k.change(canvas);
        Frame();
        // Read the Transforms, not the queries: those bring the layout in step by themselves.
        EXPECT_NEAR(canvas->GetTransform()->GetLocalScale().x, k.scale, kEps);
        ExpectNear(LocalXY(canvas), k.centre, "canvas centre");
        EXPECT_NEAR(LocalXY(bar).y, k.barY, kEps);
        // The canvas is destroyed and a frame run before the next row builds its own.
        Destroy(canvas->GetGameObject());
        Frame();
    }
}

// A frame's layout follows the hierarchy as it is now: a rectangle added or moved under another
// parent after the last layout is laid out with the rest when the screen changes.
TEST_F(RectTransformTest, TheLayoutFollowsRectanglesAddedOrMovedSinceTheLastOne) {
    for (const bool moved : {false, true}) {
        SCOPED_TRACE(moved ? "moved under another panel" : "added");
        Screen::SetSize(1080, 1920);
        RectTransform* canvas = MakeCanvas();
        canvas->GetGameObject()->GetComponent<Canvas>()->matchWidthOrHeight = 0;  // scale by width only
        RectTransform* panel = MakeRect(canvas, "Panel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        RectTransform* aside = MakeRect(canvas, "Aside", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 10});
        Frame();
        // In the moved case the corner is first laid out inside the 10 x 10 panel, so it already
        // holds a position that the move has to replace.
        RectTransform* corner = MakeRect(moved ? aside : panel, "Corner", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 50});
        Frame();
        // Passing false keeps the layout values, so the corner goes to the new panel's top-right.
        // Passing true would keep its world position instead.
        if (moved) corner->GetTransform()->SetParent(panel->GetTransform(), false);
        Frame();
        ExpectNear(LocalXY(corner), {540, 960}, "the corner of the full-screen panel");
        Screen::SetSize(540, 1170);  // the canvas is 1080 x 2340 units now
        Frame();
        // The panel is now 2340 units high with a central pivot, which puts its top-right corner
        // at (540, 1170).
        ExpectNear(LocalXY(corner), {540, 1170}, "the corner after the screen changed");
        Destroy(canvas->GetGameObject());
        Frame();
    }
}

TEST_F(RectTransformTest, ReparentingKeepsTheWorldPlacementOrTheLayoutValues) {
    RectTransform* canvas = MakeCanvas();
    RectTransform* left = MakeRect(canvas, "Left", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {200, 200});
    RectTransform* right = MakeRect(canvas, "Right", {1, 0}, {1, 0}, {1, 0}, {0, 0}, {200, 200});
    RectTransform* item = MakeRect(left, "Item", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 0}, {20, 20});
    // Left's centre is (100, 100), so the item starts at (110, 100).
    Vector3 before = item->GetTransform()->GetPosition();

    item->GetTransform()->SetParent(right->GetTransform(), true);
    Vector3 after = item->GetTransform()->GetPosition();
    EXPECT_NEAR(after.x, before.x, kEps);
    EXPECT_NEAR(after.y, before.y, kEps);
    // Right covers x from 880 to 1080, so its centre anchor is at (980, 100). The item's unchanged
    // place at (110, 100) then reads as (-870, 0).
    ExpectNear(item->GetAnchoredPosition(), {before.x - 980, before.y - 100}, "anchored position follows the move");

    item->GetTransform()->SetParent(left->GetTransform(), false);
    // The first half left -870 in the anchored position, so it is set back before the second way
    // of reparenting is tried.
    item->SetAnchoredPosition({10, 0});
    item->GetTransform()->SetParent(right->GetTransform(), false);
    ExpectNear(item->GetAnchoredPosition(), {10, 0}, "layout values kept");
    EXPECT_NEAR(item->GetTransform()->GetPosition().x, 980 + 10, kEps);
}

}  // namespace
