/*
 * Checks toggles, sliders, canvas group alpha and the safe area. The control tests build a small
 * canvas, inject pointer events or call setters, and compare the resulting state with what the
 * listeners heard. Injected events take effect when Frame runs, so a test must call it before it
 * looks at the outcome. Several tests also show that values outside their range are clamped and
 * that setting an unchanged value is not announced.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/Log.h"
#include "platform/support/UIWorld.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

using namespace Platform;

namespace {

using ControlsTest = UIFixture;

// Screen position of the objects placed at {0, 0} below, which sit in the middle of the canvas.
const Vector2 kCentre{540, 960};

// Press and release arrive in the same frame and must still count as a click.
void Tap(UIWorld& w, Vector2 p) {
    w.ui->InjectPointerDown(0, p);
    w.ui->InjectPointerUp(0, p);
    w.Frame();
}

TEST_F(ControlsTest, AToggleFlipsOnEachClickAndShowsItsCheckMark) {
    RectTransform* canvas = MakeCanvas();
    GameObject* go = MakeImage(canvas, "Toggle", {0, 0}, {120, 60})->GetGameObject();
    Image* check = MakeImage(go->GetComponent<RectTransform>(), "Check", {0, 0}, {40, 40});
    // Keeps the check mark out of hit testing, so the tap at the centre lands on the toggle's own
    // image.
    check->raycastTarget = false;
    auto* toggle = go->AddComponent<Toggle>();
    toggle->graphic = check;
    toggle->SetIsOnWithoutNotify(false);
    std::vector<bool> heard;
    toggle->onValueChanged.AddListener([&](bool on) { heard.push_back(on); });

    Tap(*this, kCentre);
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_TRUE(check->IsEnabled());
    Tap(*this, kCentre);
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_FALSE(check->IsEnabled());
    // The silent setup call is missing from the list, which holds just the two taps.
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));

    toggle->SetIsOnWithoutNotify(true);
    toggle->SetIsOn(true);  // no change, no news
    toggle->interactable = false;
    Tap(*this, kCentre);
    // Turned on silently, the toggle would have gone off if the tap had got through while it is
    // not interactable.
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(ControlsTest, ASliderTakesItsValueFromWhereItIsPressed) {
    struct Case {
        Slider::Direction direction;
        Vector2 size;
        Vector2 press;  // 100 units from the centre towards the low end of the axis
        float normalized;
        Vector2 fillMin, fillMax;
    };
    const Case cases[] = {
        {Slider::Direction::LeftToRight, {400, 40}, {440, 960}, 0.25f, {0, 0}, {0.25f, 1}},
        {Slider::Direction::RightToLeft, {400, 40}, {440, 960}, 0.75f, {0.25f, 0}, {1, 1}},
        {Slider::Direction::BottomToTop, {40, 400}, {540, 860}, 0.25f, {0, 0}, {1, 0.25f}},
        {Slider::Direction::TopToBottom, {40, 400}, {540, 860}, 0.75f, {0, 0.25f}, {1, 1}},
    };
    // The track is 400 units long and centred, so a press 100 units before the centre lies 100 /
    // 400 = 0.25 along it. Directions that start at the other end read 0.75, and their fill grows
    // from that end, hence anchors from 0.25 to 1.
    for (const Case& c : cases) {
        UIWorld w;
        RectTransform* canvas = MakeCanvas();
        GameObject* go = MakeImage(canvas, "Slider", {0, 0}, c.size)->GetGameObject();
        RectTransform* fill = MakeFullImage(go->GetComponent<RectTransform>(), "Fill")->GetRectTransform();
        auto* slider = go->AddComponent<Slider>();
        slider->direction = c.direction;
        slider->minValue = 0;
        slider->maxValue = 10;
        slider->fillRect = fill;
        std::vector<float> heard;
        slider->onValueChanged.AddListener([&](float v) { heard.push_back(v); });

        w.ui->InjectPointerDown(0, c.press);
        w.Frame();
        EXPECT_NEAR(slider->GetNormalizedValue(), c.normalized, 1e-4f) << static_cast<int>(c.direction);
        EXPECT_NEAR(slider->GetValue(), 10 * c.normalized, 1e-3f);
        EXPECT_NEAR(fill->GetAnchorMin().x, c.fillMin.x, 1e-4f);
        EXPECT_NEAR(fill->GetAnchorMin().y, c.fillMin.y, 1e-4f);
        EXPECT_NEAR(fill->GetAnchorMax().x, c.fillMax.x, 1e-4f);
        EXPECT_NEAR(fill->GetAnchorMax().y, c.fillMax.y, 1e-4f);

        // Dragging far past the end pins the value there, and only a change is announced.
        w.ui->InjectPointerMove(0, {-500, -500});
        w.ui->InjectPointerMove(0, {-600, -600});
        w.ui->InjectPointerUp(0, {-600, -600});
        w.Frame();
        // Screen coordinates grow to the right and upwards, so these two directions have their
        // minimum at the low end and the others their maximum.
        bool lowEndFirst = c.direction == Slider::Direction::LeftToRight || c.direction == Slider::Direction::BottomToTop;
        EXPECT_FLOAT_EQ(slider->GetValue(), lowEndFirst ? 0.0f : 10.0f);
        // One event from the press and one from the first move; the second move and the release
        // find the value already at its limit.
        EXPECT_EQ(heard.size(), 2u);
    }
}

TEST_F(ControlsTest, SliderValuesStayInRange) {
    RectTransform* canvas = MakeCanvas();
    auto* slider = MakeImage(canvas, "Slider", {0, 0}, {400, 40})->GetGameObject()->AddComponent<Slider>();
    slider->minValue = 1;
    slider->maxValue = 5;
    std::vector<float> heard;
    slider->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
    slider->SetValue(9);
    // NaN must not reach the listeners: this call and the next produce one event between them, the
    // lower limit 1.
    slider->SetValue(std::nanf(""));
    slider->SetValue(-3);
    slider->wholeNumbers = true;
    slider->SetValue(3.4f);
    EXPECT_EQ(heard, (std::vector<float>{5, 1, 3}));
    // 3.4 was rounded to 3, and (3 - 1) / (5 - 1) = 0.5.
    EXPECT_FLOAT_EQ(slider->GetNormalizedValue(), 0.5f);
}

TEST_F(ControlsTest, GroupAlphaMultipliesDownTheTreeAndValuesAreHeldInRange) {
    RectTransform* canvas = MakeCanvas();
    Image* panel = MakeFullImage(canvas, "Panel");
    Image* icon = MakeImage(panel->GetRectTransform(), "Icon", {0, 0}, {10, 10});
    auto* outer = canvas->GetGameObject()->AddComponent<CanvasGroup>();
    auto* inner = panel->GetGameObject()->AddComponent<CanvasGroup>();
    outer->SetAlpha(0.5f);
    inner->SetAlpha(0.5f);
    icon->color.a = 0.5f;
    // Two groups and the icon's own colour each contribute a half: 0.5 * 0.5 * 0.5.
    EXPECT_FLOAT_EQ(icon->GetEffectiveAlpha(), 0.125f);
    inner->ignoreParentGroups = true;
    // The outer group no longer counts. This function covers groups alone, so the icon's colour is
    // left out and the result is the inner 0.5.
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(icon->GetGameObject()), 0.5f);

    outer->SetAlpha(1.7f);
    EXPECT_FLOAT_EQ(outer->GetAlpha(), 1.0f);
    outer->SetAlpha(-2);
    EXPECT_FLOAT_EQ(outer->GetAlpha(), 0.0f);
    icon->SetFillAmount(3);
    EXPECT_FLOAT_EQ(icon->GetFillAmount(), 1.0f);
    icon->SetFillAmount(-0.5f);
    EXPECT_FLOAT_EQ(icon->GetFillAmount(), 0.0f);
}

TEST_F(ControlsTest, SafeAreaDefaultsToTheScreenAndStaysInsideIt) {
    ui->SetScreenSize(1080, 2340);
    Rect full = ui->GetSafeArea();
    EXPECT_EQ(full, Rect(0, 0, 1080, 2340));

    ui->SetSafeArea(Rect(0, 90, 1080, 2160));
    EXPECT_EQ(ui->GetSafeArea(), Rect(0, 90, 1080, 2160));
    // The rectangle is cut to the screen: x from -10 to 1990 becomes 0 to 1080, and y from 90 to
    // 3090 ends at 2340, leaving a height of 2340 - 90 = 2250.
    ui->SetSafeArea(Rect(-10, 90, 2000, 3000));
    EXPECT_EQ(ui->GetSafeArea(), Rect(0, 90, 1080, 2250));

    // Capturing starts here so that the count covers the two refused calls. Each keeps the
    // previous setting and logs one line.
    LogCapture log;
    ui->SetSafeArea(Rect(std::nanf(""), 0, 10, 10));
    EXPECT_EQ(ui->GetSafeArea(), Rect(0, 90, 1080, 2250));
    ui->SetScreenSize(0, 100);
    EXPECT_EQ(ui->ScreenSize(), Vector2(1080, 2340));
    EXPECT_EQ(log.Lines().size(), 2u);
}

}  // namespace
