/*
 * Drives the menu hand frame by frame over a small made-up screen and checks on which frames it
 * presses and which button gets the click. In each frame the hand steps first, and a non-empty
 * answer means the finger went down then; after that the world runs one frame. The click counters
 * show the finger came up on the button as well, since they count finished clicks and not presses.
 */
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "boot/MenuHand.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/support/UIWorld.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UISystem.h"

using namespace Platform;

namespace {

// A panel with two buttons, "OK" and "Back", as a screen between levels has them.
struct Screen : UIWorld {
    RectTransform* canvas = nullptr;
    RectTransform* panel = nullptr;
    Button* ok = nullptr;
    Button* back = nullptr;
    int okClicks = 0, backClicks = 0;
    Zo::Boot::MenuHand hand;

    Screen() {
        canvas = MakeCanvas("Canvas");
        // The panel stretches over the whole canvas, and its CanvasGroup is what one of the cases
        // below switches off.
        panel = MakeRect(canvas, "Panel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        panel->GetGameObject()->AddComponent<CanvasGroup>();
        // The buttons are 120 high and sit 200 above and below the middle, so they are 280 apart
        // edge to edge and never cover each other.
        ok = MakeImage(panel, "OK", {0, 200}, {300, 120})->GetGameObject()->AddComponent<Button>();
        back = MakeImage(panel, "Back", {0, -200}, {300, 120})->GetGameObject()->AddComponent<Button>();
        // The listeners hold this, so a Screen has to stay where it was built.
        ok->onClick.AddListener([this] { ++okClicks; });
        back->onClick.AddListener([this] { ++backClicks; });
        // One frame runs here so that the screen is laid out before the hand first looks at it.
        Frame();
    }
    // Frames of the hand going for `paths`; the frames on which it put the finger down.
    std::vector<int> Run(int frames, std::vector<std::string_view> paths) {
        std::vector<int> pressed;
        for (int f = 0; f < frames; ++f) {
            if (!hand.Step(engine.Scenes(), *ui, paths).empty()) pressed.push_back(f);
            Frame();
        }
        return pressed;
    }
};

TEST(MenuHand, AButtonAtRestIsPressedOnceAfterItHasSettled) {
    Screen s;
    // The button rests from frame 0, and that frame counts as the first settled one, so the press
    // falls on SettleFrames - 1. The one-element list also proves there was no second press in 30
    // frames.
    EXPECT_EQ(s.Run(30, {"Panel/OK"}), std::vector<int>{Zo::Boot::MenuHand::SettleFrames - 1});
    EXPECT_EQ(s.okClicks, 1);
    EXPECT_FALSE(s.hand.Holding()) << "the finger was lifted again";
}

TEST(MenuHand, LeavesAloneWhatAPlayerCouldNotTap) {
    struct Case {
        const char* name;
        // The cover is added to the canvas after the panel, so it lies on top, and at 400 by 200
        // on the same centre it hides the whole button.
        void (*arrange)(Screen&);
    } cases[] = {
        {"covered by an image on top", [](Screen& w) { w.MakeImage(w.canvas, "Cover", {0, 200}, {400, 200}); }},
        {"its panel takes no touches", [](Screen& w) { w.panel->GetGameObject()->GetComponent<CanvasGroup>()->blocksRaycasts = false; }},
        {"hidden", [](Screen& w) { w.ok->GetGameObject()->SetActive(false); }},
        {"scaled to nothing", [](Screen& w) { w.ok->GetGameObject()->GetTransform()->SetLocalScale(Vector3::zero()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen s;
        c.arrange(s);
        // The arrangement gets a frame to take effect before the hand starts looking.
        s.Frame();
        EXPECT_TRUE(s.Run(20, {"Canvas/Panel/OK"}).empty());
        EXPECT_EQ(s.okClicks, 0);
    }
}

TEST(MenuHand, AButtonStillScalingInWaitsUntilItStops) {
    Screen s;
    Transform* t = s.ok->GetGameObject()->GetTransform();
    std::vector<int> pressed;
    for (int f = 0; f < 40; ++f) {
        // The scale goes from 0.2 at frame 0 to 0.9 at frame 14 and is 1 from frame 15 on.
        const float k = f < 15 ? 0.2f + f * 0.05f : 1.0f;  // grows for 15 frames, then rests
        t->SetLocalScale(Vector3(k, k, k));
        if (!s.hand.Step(s.engine.Scenes(), *s.ui, std::vector<std::string_view>{"Panel/OK"}).empty()) pressed.push_back(f);
        s.Frame();
    }
    // Settling counts from frame 15, the first at full size; the frames spent growing earn
    // nothing.
    EXPECT_EQ(pressed, std::vector<int>{15 + Zo::Boot::MenuHand::SettleFrames - 1});
    EXPECT_EQ(s.okClicks, 1);
}

TEST(MenuHand, PressesAButtonAgainOnlyOnceItHasLeftTheScreen) {
    Screen s;
    s.Run(20, {"Panel/OK"});
    EXPECT_EQ(s.okClicks, 1);
    // The hand has to see the button gone, so three frames pass while it is hidden; the 20 frames
    // before gave one click only.
    s.ok->GetGameObject()->SetActive(false);
    s.Run(3, {"Panel/OK"});
    s.ok->GetGameObject()->SetActive(true);
    s.Run(20, {"Panel/OK"});
    EXPECT_EQ(s.okClicks, 2);
}

TEST(MenuHand, PressesTheFirstReadyButtonOfItsList) {
    Screen s;
    s.ok->GetGameObject()->SetActive(false);
    // OK comes first in the list but is hidden, so the hand goes on to Back instead of waiting for
    // it.
    s.Run(20, {"Panel/OK", "Panel/Back"});
    EXPECT_EQ(s.okClicks, 0);
    EXPECT_EQ(s.backClicks, 1);
    EXPECT_EQ(Zo::Boot::FindByPath(s.engine.Scenes(), "Panel/OK"), nullptr) << "a hidden object is not found";
    EXPECT_EQ(Zo::Boot::FindByPath(s.engine.Scenes(), "Nothing/OK"), nullptr);
    // A path may start below the canvas, even at the button's own name, but each part of it must
    // match.
    EXPECT_EQ(Zo::Boot::FindByPath(s.engine.Scenes(), "Back"), s.back->GetGameObject());
}

}  // namespace
