// The settings, tutorial and pop-up screens in the game as authored: the settings button pressed
// through the UI's pointer path, the pause it holds (also across a lost focus), the tutorial hint
// until the level starts, the parking pop-ups, and the developer overlay.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "boot/DebugOverlay.h"
#include "boot/GameHost.h"
#include "boot/PauseControl.h"
#include "core/events/EventArgs.h"
#include "core/events/EventManager.h"
#include "core/events/EventRunner.h"
#include "core/events/Listener.h"
#include "core/managers/MainManager.h"
#include "car/BaseController.h"
#include "car/CarController.h"
#include "extras/ZoDebugger.h"
#include "menus/CurrencyPanel.h"
#include "menus/MenuManager.h"
#include "menus/Panels.h"
#include "menus/PopupController.h"
#include "menus/SettingsPanel.h"
#include "menus/TutorialPanel.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/math/Vector3.h"
#include "platform/support/TempDir.h"
#include "track/ParkArea.h"
#include "track/PlayerController.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

namespace {

using Zo::Managers::MainManager;
using Zo::Managers::MenuManager;
using Zo::Managers::Events::EventTypes;

// Starts the authored game afresh for each test and counts the pause and resume events it raises.
// The tests act through taps, keys or events, let frames pass, then read the panels and the clock.
class MenuScreens : public Testing::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // The host is optional so that it can be built here, after the base class has set up.
        game.emplace(Zo::Boot::GameOptions{dir.string(), LASTSPOT_SOURCE_DIR "/content"});
        ASSERT_TRUE(game->Start()) << game->Error();
        ui = game->GetEngine().GetSystem<Platform::UISystem>();
        ASSERT_NE(ui, nullptr);
        // A fixed portrait size keeps the layout, and with it the tap positions, the same in each
        // run.
        ui->SetScreenSize(540, 960);
        menus = dynamic_cast<MenuManager*>(MainManager::Instance()->GetMenuManager());
        ASSERT_NE(menus, nullptr);
        ASSERT_NE(menus->SettingsPanel(), nullptr);
        game->RunFrames(60);  // the level is loaded and the game panel shown
        // Counting starts after the level is up, so the tests see only the events they cause
        // themselves.
        Count(EventTypes::OnPause, pauses);
        Count(EventTypes::OnResume, resumes);
    }
    void Count(EventTypes type, int& count) {
        // The counter's address is the listener's number, which keeps the two registrations under
        // the same owner apart. The counter is held by reference, so it must be a member and not a
        // local of the caller.
        MainManager::Events()->Register(type, Zo::Managers::Events::Listener::Lambda(
                                                  menus, reinterpret_cast<std::uintptr_t>(&count),
                                                  [&count](const Zo::Managers::Events::EventArgs*) { ++count; }));
    }
    // Adding a half rounds to the nearest frame, so 0.35 s gives 21 frames even if the product
    // comes out just below 21.
    void Seconds(float s) { game->RunFrames(static_cast<long>(s * 60.0f + 0.5f)); }
    // A tap in the middle of the object's rectangle, through the UI's pointer events.
    void Tap(Platform::GameObject* target) {
        auto* rt = target->GetComponent<Platform::RectTransform>();
        ASSERT_NE(rt, nullptr);
        Platform::Vector3 corners[4];
        rt->GetWorldCorners(corners);
        // Corners 0 and 2 are diagonal, so their average is the middle wherever the pivot sits.
        const Platform::Vector2 centre{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
        ui->InjectPointerDown(0, centre);
        ui->InjectPointerUp(0, centre);
        game->RunFrames(1);
    }
    Platform::GameObject* SettingsButton() const { return menus->GamePanel()->settingsButton.Get(); }

    std::optional<Zo::Boot::GameHost> game;
    Platform::UISystem* ui = nullptr;
    MenuManager* menus = nullptr;
    int pauses = 0, resumes = 0;
};

TEST_F(MenuScreens, TheSettingsButtonPausesTheGameUntilTheCloseButton) {
    ASSERT_NE(SettingsButton(), nullptr);
    ASSERT_TRUE(SettingsButton()->IsActiveInHierarchy());
    Tap(SettingsButton());
    SettingsPanel* settings = menus->SettingsPanel();
    EXPECT_TRUE(settings->IsOpen());
    // The panel's state and the event are checked after the tap's single frame; the time scale
    // gets another 0.3 s to reach zero.
    EXPECT_EQ(pauses, 1);
    Seconds(0.3f);
    EXPECT_FLOAT_EQ(Platform::Time::TimeScale(), 0.0f);
    // Game time is noted once the scale is zero, and 120 more frames must not move it.
    const float gameTime = Platform::Time::GameTime();
    Seconds(2.0f);
    EXPECT_FLOAT_EQ(Platform::Time::GameTime(), gameTime) << "the game stands still while the settings are open";
    EXPECT_FLOAT_EQ(settings->Group()->GetAlpha(), 1.0f) << "the panel fades in on real time";

    Tap(settings->GetGameObject()->GetTransform()->Find("Card/CloseButton")->GetGameObject());
    EXPECT_FALSE(settings->IsOpen());
    EXPECT_EQ(resumes, 1);
    // Closing takes effect at once for IsOpen and the resume event, while the time scale and the
    // hiding of the panel are given 21 frames.
    Seconds(0.35f);
    EXPECT_FLOAT_EQ(Platform::Time::TimeScale(), 1.0f);
    EXPECT_FALSE(settings->GetGameObject()->IsActiveSelf());
    EXPECT_EQ(pauses, 1);
}

TEST_F(MenuScreens, EscapeHoldsThePauseAcrossALostFocusAndFallsBackOnceTheLevelIsDecided) {
    Zo::Boot::PauseControl control;
    // Runs frames as the application's loop would, asking before each one whether they are
    // stopped. A stop therefore makes the whole stretch pass with no frame run.
    const auto frames = [&](float s) {
        for (long i = 0; i < static_cast<long>(s * 60.0f + 0.5f); ++i)
            if (!control.Stopped()) game->RunFrames(1);
    };
    control.FocusLost();
    control.PauseKey();  // opened while the window is away: the panel waits for the frames
    EXPECT_TRUE(Zo::Boot::SettingsPanelOpen());
    EXPECT_TRUE(control.Stopped());
    // The frames are stopped by the lost focus, not by the player: with the settings button
    // available, the key opens the panel instead of setting the player's own stop.
    EXPECT_FALSE(control.PausedByPlayer());
    control.FocusGained();
    frames(1.0f);
    EXPECT_FLOAT_EQ(Platform::Time::TimeScale(), 0.0f) << "the focus coming back does not undo the settings' pause";
    // A second loss of focus, now with the panel already open, must leave its pause alone too.
    control.FocusLost();
    frames(1.0f);
    control.FocusGained();
    frames(0.5f);
    EXPECT_FLOAT_EQ(Platform::Time::TimeScale(), 0.0f);
    // With the panel open, the same key closes it, and the game gets 21 frames to come back to
    // full speed.
    control.PauseKey();
    frames(0.35f);
    EXPECT_FALSE(Zo::Boot::SettingsPanelOpen());
    EXPECT_FLOAT_EQ(Platform::Time::TimeScale(), 1.0f);
    // One pause and one resume in all: losing and regaining the focus twice raised neither event.
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(resumes, 1);

    // A decided level takes the settings button away; the key then stops the frames, and the next
    // press starts them again rather than opening the panel behind them.
    Zo::Managers::Events::EventRunner::LevelFail();
    // The button goes as soon as the event is raised, with no frame in between, so the next key
    // press already takes the other path.
    EXPECT_FALSE(SettingsButton()->IsActiveSelf());
    control.PauseKey();
    EXPECT_TRUE(control.PausedByPlayer());
    EXPECT_FALSE(Zo::Boot::SettingsPanelOpen());
    control.PauseKey();
    EXPECT_FALSE(control.Stopped());
    EXPECT_FALSE(Zo::Boot::SettingsPanelOpen());
    // Stopping the frames directly raises no pause event, so the count stays at the one from the
    // settings.
    EXPECT_EQ(pauses, 1);
}

TEST_F(MenuScreens, TheHintOfTheGamesControlShowsUntilTheLevelStartsAndAfterARestart) {
    TutorialPanel* tutorial = menus->TutorialPanel();
    ASSERT_NE(tutorial, nullptr);
    ASSERT_EQ(tutorial->tutorialPanels.size(), 5u);
    // The id is an index into the hints, so of the five only the one at index 1 may be on.
    EXPECT_EQ(tutorial->tutorialId, 1);  // the authored control holds to drive
    EXPECT_TRUE(tutorial->GetGameObject()->IsActiveInHierarchy());
    EXPECT_FLOAT_EQ(tutorial->Group()->GetAlpha(), 1.0f);
    for (size_t i = 0; i < tutorial->tutorialPanels.size(); ++i)
        EXPECT_EQ(tutorial->tutorialPanels[i]->IsActiveSelf(), i == 1) << "hint " << i;
    // No frames run between the events and the checks, so the hint has to be switched within the
    // event itself.
    Zo::Managers::Events::EventRunner::LevelStart();
    EXPECT_FALSE(tutorial->GetGameObject()->IsActiveSelf());
    Zo::Managers::Events::EventRunner::LevelRestart();
    EXPECT_TRUE(tutorial->GetGameObject()->IsActiveSelf());
}

TEST_F(MenuScreens, AParkingShowsThePopUpOfItsBandOnly) {
    PopupController* popups = menus->GamePanel()->popupController.Get();
    ASSERT_NE(popups, nullptr);
    ASSERT_EQ(popups->popups.size(), 3u);
    for (int band = 0; band < 3; ++band) {
        SCOPED_TRACE(band);
        // The event carries the band, which is also the index of its pop-up: band 2 scales up the
        // third and leaves the other two at zero.
        const Zo::Managers::Events::IntArgs parked(band);
        MainManager::Events()->InvokeEvent(EventTypes::SuccessPark, &parked);
        // The extra 0.05 s is three frames, enough to be past the end of the scaling and into the
        // wait at full size.
        Seconds(popups->showDuration + 0.05f);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(popups->popups[static_cast<size_t>(i)]->GetLocalScale().x, i == band ? 1.0f : 0.0f, 1e-4f);
        // Wait and hide both have to be over before the next band, or its check would find this
        // pop-up still on screen.
        Seconds(popups->waitDuration + popups->hideDuration + 0.05f);
        EXPECT_NEAR(popups->popups[static_cast<size_t>(band)]->GetLocalScale().x, 0.0f, 1e-4f) << "back at rest";
    }
    Platform::LogCapture log;
    // Band 3 is one past the last index, and the second event carries no band at all. Neither may
    // show anything, so the count stays at the three shown in the loop.
    const Zo::Managers::Events::IntArgs beyond(3);
    MainManager::Events()->InvokeEvent(EventTypes::SuccessPark, &beyond);
    MainManager::Events()->InvokeEvent(EventTypes::SuccessPark, nullptr);
    EXPECT_EQ(popups->ShownCount(), 3);
    EXPECT_TRUE(log.Contains("no pop-up for parking band 3"));
}

TEST_F(MenuScreens, TheDeveloperOverlayIsOffUntilAskedAndDrawsTheReadout) {
    EXPECT_FALSE(Zo::Boot::DebugOverlayShown());
    EXPECT_EQ(game->GetEngine().Scenes().FindObjectOfType<Zo::Utility::Debugger::ZoDebuggerCanvas>(), nullptr);
    ASSERT_TRUE(Zo::Boot::SetDebugOverlay(*game, true));
    // Three frames are drawn so that texts added anew each frame would show up as nine instead of
    // three.
    game->RunFrames(3);
    auto* canvas = game->GetEngine().Scenes().FindObjectOfType<Zo::Utility::Debugger::ZoDebuggerCanvas>();
    ASSERT_NE(canvas, nullptr);
    ASSERT_EQ(canvas->Texts().size(), 3u) << "drawn every frame, made once";
    EXPECT_EQ(canvas->ProgressBars().size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests for the
    // prefix.
    EXPECT_EQ(canvas->Texts()[0]->text.rfind("Frame ", 0), 0u);
    // The place counts the cars nearer a free spot: on a spot the player leads, far off it trails.
    const std::string cars = std::to_string(game->GetEngine().Scenes().FindObjectsOfType<Game::BaseController>().size());
    auto* player = game->GetEngine().Scenes().FindObjectOfType<PlayerController>();
    auto* spot = game->GetEngine().Scenes().FindObjectOfType<ParkArea>();
    ASSERT_TRUE(player && player->Car() && spot);
    Platform::Time::SetTimeScale(0.0f);  // no physics step puts the car back
    // At distance zero no other car can be nearer to a free spot, which makes the place 1.
    player->Car()->GetTransform()->SetPosition(spot->GetTransform()->GetPosition());
    game->RunFrames(1);
    EXPECT_EQ(canvas->Texts()[2]->text, "Place 1 of " + cars);
    // From 5000 units back each other car is nearer, so the place equals the number of cars: with
    // four, "Place 4 of 4".
    player->Car()->GetTransform()->SetPosition(spot->GetTransform()->GetPosition() + Platform::Vector3(0, 0, -5000));
    game->RunFrames(1);
    EXPECT_EQ(canvas->Texts()[2]->text, "Place " + cars + " of " + cars);
    // The time scale is shared by the whole engine, so it goes back to 1 before the level change.
    Platform::Time::SetTimeScale(1.0f);
    // A level change does not take it away.
    Zo::Managers::Events::EventRunner::LoadSceneStart(true);
    // Three seconds let the level change run through before the overlay is looked up afresh in the
    // scenes.
    Seconds(3.0f);
    ASSERT_NE(game->GetEngine().Scenes().FindObjectOfType<Zo::Utility::Debugger::ZoDebuggerCanvas>(), nullptr);
    ASSERT_TRUE(Zo::Boot::SetDebugOverlay(*game, false));
    EXPECT_FALSE(Zo::Boot::DebugOverlayShown());
}

}  // namespace
