// The settings panel, the tutorial hint and the small interface pieces: switches that store and
// take effect, the pause the panel holds, the knob's slide, the counting label, the frame-rate
// label and the safe-area fit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "core/CoreHelperTypes.h"
#include "core/events/EventArgs.h"
#include "core/events/EventManager.h"
#include "core/events/Listener.h"
#include "core/managers/EditorGameSettings.h"
#include "core/settings/IVolumeControl.h"
#include "core/support/ManagerWorld.h"
#include "menus/MenuTypes.h"
#include "menus/SettingsPanel.h"
#include "menus/TutorialPanel.h"
#include "menus/UIComponents.h"
#include "platform/PlatformTypes.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/math/Vector3.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"

namespace {

using namespace Zo::Managers;
using Events::EventTypes;
using Platform::Vector2;

// What the audio manager is told, in decibels.
struct Volumes : IVolumeControl {
    // The second argument is ignored. Values pile up in call order, so back() is the latest
    // setting and size() tells how many times the audio side was told.
    void SetSoundVolume(float db, float) override { sound.push_back(db); }
    void SetMusicVolume(float db, float) override { music.push_back(db); }
    std::vector<float> sound, music;
};

// Fixture for the panel and widget tests. It builds a canvas on a 1080 x 1920 screen, records the
// pause, resume, restart and scene-load events in the order they are raised, and offers helpers
// that build widgets, step frames and tap.
class Screens : public ::testing::Test, public Testing::ManagerWorld {
protected:
    Screens()
        : ManagerWorld({.engine = {.ui = true, .types = [] {
                                       Platform::RegisterPlatformTypes();
                                       Zo::RegisterCoreHelperTypes();
                                       Zo::RegisterMenuTypes();
                                   }},
                        .settings = true,
                        // A player who turned the music off in an earlier run.
                        .stored = [](Platform::PrefsStore& p) { p.SetInt("MusicState", 0); }}) {
        // The switches are anchored to the middle of the screen, so this size is what makes Centre
        // (540, 960) hit them.
        engine.GetSystem<Platform::UISystem>()->SetScreenSize(1080, 1920);
        // The settings keep a pointer to a member of this fixture, which the destructor has to
        // take back. The switch test also expects this call to record no volume: it finds exactly
        // one music entry after the first flip.
        settings.SetVolumeControl(&volumes);
        main->editorGameSettings = &gameSettings;
        canvas = Platform::CreateUIObject("Canvas");
        canvas->GetGameObject()->AddComponent<Platform::Canvas>();
        // One listener per event type, each with the type's own number as its id. The lambda
        // captures the type by value because the loop variable is gone by the time an event
        // arrives.
        for (EventTypes type : {EventTypes::OnPause, EventTypes::OnResume, EventTypes::OnRestartClick, EventTypes::LoadSceneStart})
            Bus().Register(type, Events::Listener::Lambda(main, static_cast<std::uintptr_t>(type),
                                                          [this, type](const Events::EventArgs* a) {
                                                              raised.push_back(type);
                                                              // Events with other arguments, or with none, leave
                                                              // lastFlag as it was. It therefore holds the value
                                                              // of the latest event that carried a BoolArgs.
                                                              if (auto* b = dynamic_cast<const Events::BoolArgs*>(a))
                                                                  lastFlag = b->value;
                                                          }));
    }
    ~Screens() override {
        // Members of this class are destroyed before the ManagerWorld base, so volumes dies while
        // the inherited settings still exist. Clearing the pointer first keeps them from holding a
        // dead object.
        settings.SetVolumeControl(nullptr);
        // The time scale is static state shared by the whole process. A test that ends with it at
        // 0 would otherwise leave the next test's game clock standing still.
        Platform::Time::SetTimeScale(1.0f);
    }
    // Builds a panel that stretches over the canvas: anchors at the corners and a zero size delta
    // make its rect equal to its parent's. The canvas group goes on before T and starts at alpha
    // 0, so a later alpha of 1 proves that the panel faded itself in.
    template <class T>
    T* Panel(const std::string& name) {
        Platform::RectTransform* rt = Platform::CreateUIObject(name, canvas);
        rt->SetAnchors({0, 0}, {1, 1});
        rt->SetSizeDelta({0, 0});
        auto* group = rt->GetGameObject()->AddComponent<Platform::CanvasGroup>();
        group->SetAlpha(0);
        return rt->GetGameObject()->AddComponent<T>();
    }
    // A switch 200 x 100 in the middle of the screen with its knob at +-50.
    ZoToggle* Switch(const std::string& name, Platform::RectTransform* parent) {
        Platform::RectTransform* rt = Platform::CreateUIObject(name, parent);
        rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rt->SetSizeDelta({200, 100});
        rt->GetGameObject()->AddComponent<Platform::Image>();
        Platform::RectTransform* knob = Platform::CreateUIObject("Knob", rt);
        knob->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        // With the knob 80 wide and its centre moving between -50 and 50, its edges reach 90 at
        // most and stay inside the switch's half width of 100.
        knob->SetSizeDelta({80, 80});
        auto* toggle = rt->GetGameObject()->AddComponent<ZoToggle>();
        toggle->icon = knob->GetGameObject()->AddComponent<Platform::Image>();
        // The knob lies over the switch, so it must not take pointer hits itself. A press anywhere
        // on the 200 x 100 area then belongs to the switch's own image.
        toggle->icon->raycastTarget = false;
        toggle->enabledPosition = {50, 0};
        toggle->disablePosition = {-50, 0};
        return toggle;
    }
    static Vector2 Knob(ZoToggle* t) { return t->icon->GetRectTransform()->GetAnchoredPosition(); }
    void Seconds(float real) {
        // Whole frames of a 60th of a second, rounded up: 0.02 s gives two frames and 0.22 s gives
        // fourteen. The small tolerance keeps accumulated float error from adding a frame when the
        // time is an exact multiple, such as 0.5 s, which is thirty. The frames are real time, and
        // the time scale decides how far the game clock follows.
        for (float t = 0; t < real - 1e-4f; t += 1.0f / 60.0f) engine.Step(1.0f / 60.0f);
    }
    // A press and release at a screen point, through the UI's pointer events.
    void Tap(Vector2 at, Vector2 release) {
        auto* ui = engine.GetSystem<Platform::UISystem>();
        // Down and up both go in before the single frame is stepped. That frame counts toward any
        // slide the tap starts, so a tap is never free in time.
        ui->InjectPointerDown(0, at);
        ui->InjectPointerUp(0, release);
        engine.Step(1.0f / 60.0f);
    }
    int Count(EventTypes type) const { return static_cast<int>(std::count(raised.begin(), raised.end(), type)); }

    Volumes volumes;
    EditorGameSettings gameSettings;
    Platform::RectTransform* canvas = nullptr;
    std::vector<EventTypes> raised;
    // Starts true so that the false expected after a restart must have come from an event.
    bool lastFlag = true;
};

constexpr Vector2 Centre{540, 960};

// Three switches share one spot, and the test shows them one at a time to flip each. Every flip is
// checked in the live setting and in the stored preference, and for music and sound also in the
// decibels sent to the volume control.
TEST_F(Screens, SwitchesShowTheStoredSettingsAndStoreAndApplyEachFlip) {
    auto* panel = Panel<SettingsPanel>("Settings");
    panel->soundToggle = Switch("Sound", canvas);
    panel->musicToggle = Switch("Music", canvas);
    panel->vibToggle = Switch("Vibration", canvas);
    // The switches have to be assigned before this call, which sets their values from the
    // settings. Music comes up off because the fixture stored MusicState as 0.
    panel->Initialize();
    EXPECT_TRUE(panel->soundToggle->value);
    EXPECT_FALSE(panel->musicToggle->value) << "the music was off when the game started";
    EXPECT_TRUE(panel->vibToggle->value);
    EXPECT_EQ(Knob(panel->musicToggle.Get()), Vector2(-50, 0)) << "shown at once, no slide";

    // Only the top switch is hit at the centre (later siblings are on top): hide the others.
    panel->soundToggle->GetGameObject()->SetActive(false);
    panel->vibToggle->GetGameObject()->SetActive(false);
    Tap(Centre, Centre);
    EXPECT_TRUE(settings.Music());
    // The fallback of -1 is neither 0 nor 1, so a key that was never written cannot pass for a
    // stored setting.
    EXPECT_EQ(prefs.GetInt("MusicState", -1), 1);
    ASSERT_EQ(volumes.music.size(), 1u);
    EXPECT_EQ(volumes.music.back(), SettingsManager::OnDecibels);
    // Longer than the 0.4 s slide, so the second tap meets a knob at rest. Flips in the middle of
    // a slide are the next test's subject.
    Seconds(0.5f);
    Tap(Centre, Centre);
    EXPECT_FALSE(settings.Music());
    EXPECT_EQ(prefs.GetInt("MusicState", -1), 0) << "two flips leave it stored as before";
    EXPECT_EQ(volumes.music.back(), SettingsManager::OffDecibels);

    // A finger that slides off before letting go changes nothing.
    Tap(Centre, Centre + Vector2(400, 0));
    EXPECT_FALSE(settings.Music());

    panel->musicToggle->GetGameObject()->SetActive(false);
    panel->vibToggle->GetGameObject()->SetActive(true);
    // Vibration was on at the start, so one tap turns it off. The sound switch is flipped the same
    // way once it is the one left showing.
    Tap(Centre, Centre);
    EXPECT_FALSE(settings.VibOn());
    EXPECT_EQ(prefs.GetInt("VibrationState", -1), 0);
    panel->vibToggle->GetGameObject()->SetActive(false);
    panel->soundToggle->GetGameObject()->SetActive(true);
    Tap(Centre, Centre);
    EXPECT_FALSE(settings.SoundFx());
    EXPECT_EQ(prefs.GetInt("SoundFxState", -1), 0);
    EXPECT_EQ(volumes.sound.back(), SettingsManager::OffDecibels);
}

// Follows the value, the callback and the knob position through a full slide and then through
// quick reversals, with the time scale at 0 throughout. A slide driven by game time would never
// leave its start.
TEST_F(Screens, TheKnobSlidesInFourTenthsOfASecondEvenWhileThePlayIsPaused) {
    ZoToggle* toggle = Switch("Switch", canvas);
    bool told = true;
    int calls = 0;
    // The switch is set up as off. The callback is given the new value, and calls counts how often
    // that happens, so flips can be told apart from repeated or missing notices.
    toggle->Setup(false, [&](bool v) {
        told = v;
        ++calls;
    });
    Platform::Time::SetTimeScale(0.0f);
    Tap(Centre, Centre);
    EXPECT_TRUE(toggle->value);
    EXPECT_TRUE(told);
    // The colour changes with the flip and does not wait for the knob, which has barely started to
    // move. The green channel stands for the whole colour here.
    EXPECT_EQ(toggle->icon->color.g, toggle->activeColor.g);
    // Twelve frames plus the one inside Tap make about 0.22 s, a little over half of the slide.
    // The next wait brings the total to 27 frames, or 0.45 s, which is past the 0.4 s end.
    Seconds(0.2f);
    EXPECT_TRUE(toggle->IsSliding());
    EXPECT_GT(Knob(toggle).x, -50.0f);
    Seconds(0.22f);
    EXPECT_FALSE(toggle->IsSliding());
    EXPECT_EQ(Knob(toggle), Vector2(50, 0));
    // Flipped back halfway through a slide: it turns from where it is and lands off.
    Tap(Centre, Centre);
    Seconds(0.1f);
    Tap(Centre, Centre);
    // The four taps of this test go on, off, on, off. The last two interrupt running slides, yet
    // each must still reach the callback, which makes four calls ending on false.
    Tap(Centre, Centre);
    Seconds(0.45f);
    EXPECT_FALSE(toggle->value);
    EXPECT_FALSE(told);
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(Knob(toggle), Vector2(-50, 0));
}

// Checks that the panel's pause is balanced. Repeated calls to Open or Exit raise their event
// once, and a restart also releases the pause that an open panel holds.
TEST_F(Screens, OpeningPausesOnceAndClosingOrRestartingResumes) {
    auto* panel = Panel<SettingsPanel>("Settings");
    panel->Initialize();
    panel->Open();
    panel->Open();
    EXPECT_EQ(Count(EventTypes::OnPause), 1);
    // The time scale is checked after a wait and not at once. The frames stepped here are real
    // time, so the panel can keep moving while the game clock is slowing to 0.
    Seconds(0.3f);
    EXPECT_FLOAT_EQ(Platform::Time::TimeScale(), 0.0f);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(panel->Group()->GetAlpha(), 1.0f);
    panel->Exit();
    panel->Exit();
    EXPECT_EQ(Count(EventTypes::OnResume), 1);
    Seconds(0.3f);
    EXPECT_FLOAT_EQ(Platform::Time::TimeScale(), 1.0f);

    panel->Open();
    Seconds(0.5f);
    // Drops the events of the earlier open and close, so the comparison below sees exactly what
    // Restart raises.
    raised.clear();
    panel->Restart();
    // The whole sequence is compared, so order counts: the click, then the scene load, then the
    // resume. No frame is stepped between the call and the check, so all three must be raised
    // inside Restart.
    EXPECT_EQ(raised, (std::vector<EventTypes>{EventTypes::OnRestartClick, EventTypes::LoadSceneStart, EventTypes::OnResume}));
    EXPECT_FALSE(lastFlag) << "the same level again";
    Seconds(0.3f);
    EXPECT_FLOAT_EQ(Platform::Time::TimeScale(), 1.0f);
    EXPECT_FALSE(panel->IsOpen());
}

// Builds a fresh panel for each control kind and expects the one matching hint, or none. Then it
// checks the fade, that a level start hides the panel and that a level finish brings it back.
TEST_F(Screens, TheHintOfEachControlKindAndNoneForNone) {
    struct Case {
        ControllerType kind;
        int hint;
    } cases[] = {{ControllerType::None, -1},  {ControllerType::Tap, 0},    {ControllerType::HoldDown, 1},
                 {ControllerType::Swipe, 2},  {ControllerType::Swerve, 3}, {ControllerType::HorizontalSwerve, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        // The kind has to be set before Initialize, which picks the hint from it.
        gameSettings.controllerType = c.kind;
        auto* panel = Panel<TutorialPanel>("Tutorial");
        for (int i = 0; i < 5; ++i) {
            Platform::GameObject* hint = Platform::CreateUIObject("Hint" + std::to_string(i), panel->GetGameObject()->GetComponent<Platform::RectTransform>())->GetGameObject();
            // Every hint starts hidden, so one that is active afterwards was switched on by the
            // panel itself.
            hint->SetActive(false);
            panel->tutorialPanels.emplace_back(hint);
        }
        panel->Initialize();
        EXPECT_EQ(panel->tutorialId, c.hint);
        // For ControllerType::None the expected hint is -1, which no index equals, so all five
        // must stay hidden.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(panel->tutorialPanels[static_cast<size_t>(i)]->IsActiveSelf(), i == c.hint);
        Seconds(0.5f);
        EXPECT_FLOAT_EQ(panel->Group()->GetAlpha(), 1.0f) << "the panel fades in with or without a hint";
        Bus().InvokeEvent(EventTypes::LevelStart);
        EXPECT_FALSE(panel->GetGameObject()->IsActiveSelf());
        // The panel is inactive at this moment, so it has to go on listening to events while it is
        // switched off.
        Bus().InvokeEvent(EventTypes::LevelFinish);
        EXPECT_TRUE(panel->GetGameObject()->IsActiveSelf());
        Platform::Destroy(panel->GetGameObject());
        // Two frames pass between destroying this panel and building the next, so the cases do not
        // run into each other.
        Seconds(0.02f);
    }
}

// Samples the label on every frame of a linear count, then checks truncation, the text around the
// number and the replacement of a running count.
TEST_F(Screens, ACountShowsOnlyWholeNumbersUpToItsEnd) {
    Platform::RectTransform* rt = Platform::CreateUIObject("Count", canvas);
    auto* count = rt->GetGameObject()->AddComponent<IncrementText>();
    count->myText = rt->GetGameObject()->AddComponent<Platform::Text>();
    count->duration = 1.0f;
    count->ease = Platform::Ease::Linear;
    Platform::Time::SetTimeScale(0.0f);  // counts on real time
    count->SetValue(0, 10);
    std::vector<int> seen;
    // The label is read before the frame is stepped, so seen[0] is the start value and seen[30]
    // comes after thirty frames, or half a second. Seventy samples outlast the sixty frames of the
    // one-second count.
    for (int i = 0; i < 70; ++i) {
        const std::string& s = count->myText->text;
        ASSERT_FALSE(s.empty());
        // Digits alone rule out a decimal point or a sign, and together with the check for empty
        // text they make the std::stoi below safe from throwing. The cast is needed because
        // std::isdigit is undefined for negative char values.
        for (char ch : s) ASSERT_TRUE(std::isdigit(static_cast<unsigned char>(ch))) << s;
        const int v = std::stoi(s);
        if (!seen.empty()) {
            EXPECT_GE(v, seen.back());
        }
        seen.push_back(v);
        engine.Step(1.0f / 60.0f);
    }
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(seen.back(), 10);
    EXPECT_NEAR(seen[30], 5, 1) << "halfway after half the time";
    // A new count stops the running one and frames its number.
    count->before = "x";
    count->after = " coins";
    // The label is read with no frame in between, so SetValue itself must write the start value.
    // -3.7 cut toward zero is -3, where rounding down would give -4.
    count->SetValue(-3.7f, 20);
    EXPECT_EQ(count->myText->text, "x-3 coins") << "cut toward zero, not down";
    count->SetValue(5, 6);
    // Slightly more than the one-second duration. Had the earlier count toward 20 kept running, it
    // would be writing to the same label.
    Seconds(1.1f);
    EXPECT_EQ(count->myText->text, "x6 coins");
}

TEST_F(Screens, TheFrameRateLabelSettlesOnTheSteadyRate) {
    Platform::RectTransform* rt = Platform::CreateUIObject("Fps", canvas);
    auto* fps = rt->GetGameObject()->AddComponent<Zo::Utility::FPSText>();
    fps->fpsText = rt->GetGameObject()->AddComponent<Platform::Text>();
    // Step is called directly, so each frame time is exact. The average moves a tenth of the way
    // per call, so after 600 calls practically nothing is left of its starting value.
    for (int i = 0; i < 600; ++i) fps->Step(1.0f / 60.0f);
    EXPECT_EQ(fps->fpsText->text, "60");
    const float settled = fps->deltaTime;
    // From about 0.01667 the average moves by (0.1 - 0.01667) * 0.1 = 0.00833 to 0.025, which the
    // label shows as 40.
    fps->Step(0.1f);
    EXPECT_NEAR(fps->deltaTime, settled + (0.1f - settled) * 0.1f, 1e-6f) << "a slow frame moves it a tenth of the way";
    EXPECT_EQ(fps->fpsText->text, "40");  // ceil(1 / 0.025)
    fps->Step(-1.0f);                     // an unusable frame time leaves it alone
    EXPECT_EQ(fps->fpsText->text, "40");
}

// The area is given in pixels and becomes anchors by dividing by the screen size. The notched
// phone gives 90 / 2340 = 0.03846 at the bottom and (90 + 2160) / 2340 = 0.96154 at the top. In
// the last case the right edge would be 580 / 540 and the left -20 / 540, so both are held to the
// range 0 to 1.
TEST_F(Screens, TheSafeAreaFitsTheAnchorsAndLeavesAFullScreenAlone) {
    struct Case {
        const char* name;
        Platform::Rect area;
        int width, height;
        Vector2 min, max;
    } cases[] = {
        {"notched phone", {0, 90, 1080, 2160}, 1080, 2340, {0, 0.0384615f}, {1, 0.9615385f}},
        {"desktop: all of it safe", {0, 0, 540, 960}, 540, 960, {0, 0}, {1, 1}},
        {"an area past the screen is held to it", {-20, 0, 600, 1000}, 540, 960, {0, 0}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Platform::RectTransform* rt = Platform::CreateUIObject(c.name, canvas);
        rt->SetAnchors({0, 0}, {1, 1});
        rt->SetSizeDelta({0, 0});
        auto* safe = rt->GetGameObject()->AddComponent<SafeArea>();
        // Area and screen size are both passed in, so the result does not depend on the 1080 x
        // 1920 screen of the fixture.
        safe->Refresh(c.area, c.width, c.height);
        EXPECT_NEAR(rt->GetAnchorMin().x, c.min.x, 1e-5f);
        EXPECT_NEAR(rt->GetAnchorMin().y, c.min.y, 1e-5f);
        EXPECT_NEAR(rt->GetAnchorMax().x, c.max.x, 1e-5f);
        EXPECT_NEAR(rt->GetAnchorMax().y, c.max.y, 1e-5f);
        EXPECT_EQ(rt->GetSizeDelta(), Vector2(0, 0)) << "offsets stay as authored";
    }
}

TEST_F(Screens, AButtonsPunchRunsOnRealTimeAndEndsAtItsScale) {
    Platform::RectTransform* rt = Platform::CreateUIObject("Button", canvas);
    auto* button = rt->GetGameObject()->AddComponent<ZoButton>();
    Platform::Time::SetTimeScale(0.0f);
    button->OnClick();
    Seconds(0.05f);
    EXPECT_NE(rt->GetTransform()->GetLocalScale().x, 1.0f) << "moving while the game is paused";
    button->OnClick();  // the first lands at once, the second starts from rest
    // Long enough for a punch to finish on real time. A second punch that took the first one's
    // half-way scale as its rest would end away from 1.
    Seconds(0.35f);
    EXPECT_FLOAT_EQ(rt->GetTransform()->GetLocalScale().x, 1.0f);
    // Both clicks count, including the one whose punch was cut short.
    EXPECT_EQ(button->PunchCount(), 2);
}

}  // namespace
