// The developer overlay: elements made on their first draw and reused by name, removed by name,
// and placed at their anchor's corner of the screen.
#include <gtest/gtest.h>

#include <string>

#include "extras/ExtrasTypes.h"
#include "extras/ZoDebugger.h"
#include "platform/PlatformTypes.h"
#include "platform/core/GameObject.h"
#include "platform/core/Instantiate.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/math/Vector3.h"
#include "platform/render/Screen.h"
#include "platform/support/EngineWorld.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UISystem.h"

namespace {

using Platform::Rect;
using Platform::Vector2;
using Zo::Utility::Debugger::ZoDebuggerCanvas;

// Supplies a debugger canvas on a screen of fixed size, with a bar template that DrawProgress can
// copy. Texts and toggles need no template from the fixture.
class DebuggerTest : public ::testing::Test, public Testing::EngineWorld {
protected:
    DebuggerTest()
        : EngineWorld({.ui = true, .types = [] {
                           Platform::RegisterPlatformTypes();
                           Game::RegisterExtrasTypes();
                       }}) {
        // The screen points expected by the anchor test are worked out from this size, such as
        // (540, 960) for the middle, so the two must change together.
        engine.GetSystem<Platform::UISystem>()->SetScreenSize(1080, 1920);
        Platform::RectTransform* root = Platform::CreateUIObject("Debugger");
        root->GetGameObject()->AddComponent<Platform::Canvas>();
        canvas = root->GetGameObject()->AddComponent<ZoDebuggerCanvas>();

        // The bar's template: a slider with its fill, and a title.
        Platform::RectTransform* bar = Platform::CreateUIObject("Bar");
        Platform::RectTransform* fill = Platform::CreateUIObject("Fill", bar);
        Platform::RectTransform* title = Platform::CreateUIObject("Title", bar);
        auto* slider = bar->GetGameObject()->AddComponent<Platform::Slider>();
        slider->fillRect = fill;
        auto* progress = bar->GetGameObject()->AddComponent<ZoDebuggerProgress>();
        // The bar component reaches its parts through these references, so they are set before the
        // bar is cloned and the clone carries a complete set.
        progress->slider = slider;
        progress->title = title->GetGameObject()->AddComponent<Platform::Text>();
        // Kept dormant in the template store, as content templates are.
        templateRoot = Platform::Hierarchy::AddRoot(engine.Scenes().Templates(), Platform::Hierarchy::Clone(*bar->GetGameObject()));
        // The bar in the scene served only as the model for the clone. With it gone, the bars in a
        // test are those that DrawProgress made.
        Platform::Destroy(bar->GetGameObject());
        canvas->progressTemplate = Platform::TemplateRef(templateRoot);
    }
    // The element's corners in screen pixels: lower left, upper right.
    static std::pair<Vector2, Vector2> Corners(Platform::Component* element) {
        // Corners 0 and 2 are opposite each other, which is enough to give the position and size
        // of an upright rectangle.
        Platform::Vector3 c[4];
        element->GetGameObject()->GetComponent<Platform::RectTransform>()->GetWorldCorners(c);
        return {{c[0].x, c[0].y}, {c[2].x, c[2].y}};
    }
    // Steps the engine by one sixtieth of a second, for tests that read an element's placement or
    // wait for a removed object to be gone.
    void Frame() { engine.Step(1.0f / 60.0f); }

    ZoDebuggerCanvas* canvas = nullptr;
    Platform::GameObject* templateRoot = nullptr;
};

TEST_F(DebuggerTest, ATextDrawnTwiceUnderOneNameIsOneLabelShowingTheSecond) {
    Platform::Text* first = canvas->DrawText("fps", {10, -10, 200, 40}, Anchors::TopLeft, "60", Platform::Color::white(),
                                             30, Platform::FontStyle::Normal);
    // Every argument but the name differs from the first call, so the checks below can tell which
    // ones a repeated draw applies and which it ignores.
    Platform::Text* second = canvas->DrawText("fps", {300, -300, 50, 50}, Anchors::Middle, "59",
                                              Platform::Color(1, 0, 0, 1), 42, Platform::FontStyle::Bold);
    ASSERT_EQ(canvas->Texts().size(), 1u);
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->text, "59");
    EXPECT_EQ(second->fontSize, 42);
    EXPECT_EQ(second->fontStyle, Platform::FontStyle::Bold);
    // White has a green of 1, so a zero here shows that the second colour replaced the first.
    EXPECT_EQ(second->color.g, 0.0f);
    EXPECT_EQ(second->GetGameObject()->GetName(), "fps");
    // Place and size were fixed by the first draw.
    auto* rt = second->GetGameObject()->GetComponent<Platform::RectTransform>();
    EXPECT_EQ(rt->GetAnchoredPosition(), Vector2(10, -10));
    EXPECT_EQ(rt->GetSizeDelta(), Vector2(200, 40));
    // Anchor y runs upwards, so the top edge is 1 and the offset of -10 hangs the label below it.
    EXPECT_EQ(rt->GetAnchorMin(), Vector2(0, 1));
    // Each kind has its own names: a toggle named like the label is a second element.
    Platform::Toggle* toggle = canvas->DrawToggle("fps", {0, 0, 200, 40}, Anchors::TopLeft, true, "Show");
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->IsOn());
    // A repeated draw also overwrites the state: the toggle was on and is now switched off along
    // with its new caption.
    EXPECT_EQ(canvas->DrawToggle("fps", {0, 0, 200, 40}, Anchors::TopLeft, false, "Hide"), toggle);
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_EQ(toggle->GetGameObject()->GetComponentInChildren<Platform::Text>()->text, "Hide");
    EXPECT_EQ(canvas->Texts().size(), 1u);
    EXPECT_EQ(canvas->Toggles().size(), 1u);
}

TEST_F(DebuggerTest, AnchorsPutElementsAtTheirCornerOfTheScreen) {
    struct Case {
        Anchors anchor;
        Vector2 point;  // the anchor point in screen pixels (1080 x 1920)
    } cases[] = {
        {Anchors::TopLeft, {0, 1920}},       {Anchors::TopMid, {540, 1920}},    {Anchors::TopRight, {1080, 1920}},
        {Anchors::MidLeft, {0, 960}},        {Anchors::Middle, {540, 960}},     {Anchors::MidRight, {1080, 960}},
        {Anchors::BottomLeft, {0, 0}},       {Anchors::BottomMid, {540, 0}},    {Anchors::BottomRight, {1080, 0}},
        {static_cast<Anchors>(42), {0, 0}},  // anything else: the bottom-left corner
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case needs a fresh name, because a repeated name would return the first bar, still
        // at the first case's anchor.
        const std::string name = "bar" + std::to_string(n++);
        SCOPED_TRACE(name);
        // The pivot is the anchor point too, so the offset moves the element's own corner there.
        ZoDebuggerProgress* bar = canvas->DrawProgress(name, {-10, 10, 200, 20}, c.anchor, 1, 2, false);
        ASSERT_NE(bar, nullptr);
        Frame();
        const auto [low, high] = Corners(bar);
        const Anchor a = AnchorOf(c.anchor);
        // The pivot is a fraction of the element's size, counted from its lower left. For TopMid
        // it is (0.5, 1): a bar from (430, 1910) to (630, 1930) gives 430 + 200 * 0.5 = 530 and
        // 1910 + 20 = 1930, which is the anchor point (540, 1920) moved by (-10, 10).
        const Vector2 pivot = low + Vector2((high.x - low.x) * a.pivot.x, (high.y - low.y) * a.pivot.y);
        EXPECT_NEAR(pivot.x, c.point.x - 10, 0.01f);
        EXPECT_NEAR(pivot.y, c.point.y + 10, 0.01f);
        // The size asked for comes out in screen pixels, so one canvas unit is one pixel in this
        // setup.
        EXPECT_NEAR(high.x - low.x, 200, 0.01f);
        EXPECT_NEAR(high.y - low.y, 20, 0.01f);
    }
}

TEST_F(DebuggerTest, ABarsTitleFollowsShowTitleAndRemovalsGoByName) {
    ZoDebuggerProgress* bar = canvas->DrawProgress("Speed", {0, 0, 200, 20}, Anchors::BottomRight, 3, 10, false);
    ASSERT_NE(bar, nullptr);
    // With showTitle false the title object is switched off, not removed, so a later draw can
    // switch it on again.
    EXPECT_FALSE(bar->title->GetGameObject()->IsActiveSelf());
    EXPECT_FLOAT_EQ(bar->slider->maxValue, 10);
    EXPECT_FLOAT_EQ(bar->slider->GetValue(), 3);
    // The same bar comes back with the new value, maximum and title setting, although the call
    // asks for another place and size.
    EXPECT_EQ(canvas->DrawProgress("Speed", {50, 50, 10, 10}, Anchors::TopLeft, 7, 20, true), bar);
    EXPECT_TRUE(bar->title->GetGameObject()->IsActiveSelf());
    EXPECT_EQ(bar->title->text, "Speed :");
    EXPECT_FLOAT_EQ(bar->slider->GetValue(), 7);
    EXPECT_FLOAT_EQ(bar->slider->maxValue, 20);

    // The handle turns false once the bar is destroyed, which a raw pointer could not tell.
    const Platform::Ref<ZoDebuggerProgress> handle = bar;
    Platform::LogCapture log;
    canvas->RemoveProgress("Other");
    EXPECT_TRUE(log.Contains("'Other' progress not founded!"));
    canvas->RemoveText("Speed");  // a bar is not a text
    EXPECT_TRUE(log.Contains("'Speed' text not founded!"));
    // Neither failed removal may touch the existing bar: one had an unknown name, the other the
    // wrong kind.
    EXPECT_EQ(canvas->ProgressBars().size(), 1u);
    canvas->RemoveProgress("Speed");
    // The canvas forgets the bar at once, before the next frame, so the name is free again
    // straight away. The object itself is checked only after a frame.
    EXPECT_TRUE(canvas->ProgressBars().empty());
    Frame();
    EXPECT_FALSE(handle) << "its object is destroyed";
    // Drawn again, it is made afresh.
    EXPECT_NE(canvas->DrawProgress("Speed", {0, 0, 200, 20}, Anchors::BottomRight, 1, 2, true), nullptr);
    EXPECT_EQ(canvas->ProgressBars().size(), 1u);
}

TEST_F(DebuggerTest, ABarWithoutItsTemplateIsRefusedWithALogLine) {
    // Clears the template set by the fixture, which leaves DrawProgress nothing to copy.
    canvas->progressTemplate = {};
    Platform::LogCapture log;
    // The refusal is a null result, so a caller has to check it before using the bar. No entry is
    // left in the list either.
    EXPECT_EQ(canvas->DrawProgress("Speed", {0, 0, 200, 20}, Anchors::TopLeft, 1, 2, true), nullptr);
    EXPECT_TRUE(log.Contains("'Speed' is not drawn"));
    EXPECT_TRUE(canvas->ProgressBars().empty());
}

}  // namespace
