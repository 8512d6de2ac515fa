// The menu layer: panel fades on real time, the menu manager's reaction to the level flow, the
// loading iris, the level labels and the wallet rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CoreHelperTypes.h"
#include "core/events/EventArgs.h"
#include "core/events/EventManager.h"
#include "core/events/EventRunner.h"
#include "core/events/Listener.h"
#include "core/managers/EditorGameSettings.h"
#include "core/support/ManagerWorld.h"
#include "menus/CurrencyPanel.h"
#include "menus/MenuManager.h"
#include "menus/MenuTypes.h"
#include "menus/Panels.h"
#include "platform/PlatformTypes.h"
#include "platform/core/Instantiate.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/core/Time.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

using namespace Zo::Managers;
using Events::EventArgs;
using Events::EventRunner;
using Events::EventTypes;
using Menu::PanelManager;

// About one frame of a 0.5 s fade at 60 frames a second.
constexpr float kTol = 0.04f;

// World for the menu tests: a canvas, three currencies and the authored delays for the result
// panels (1.5 s for a fail, 1.0 s for a success). Panels are made by Panel() and left for the test
// to initialise, so labels and other references can be set first.
class MenuWorld : public ::testing::Test, public Testing::ManagerWorld {
protected:
    // The lambdas are handed to the base class, which is built before this class's own members.
    // They may therefore touch inherited things such as `currencies`, but not `canvas` or
    // `settings`.
    MenuWorld()
        : ManagerWorld({.engine = {.ui = true, .types = [] {
                                       Platform::RegisterPlatformTypes();
                                       Zo::RegisterCoreHelperTypes();
                                       Zo::RegisterMenuTypes();
                                   }},
                        // Three currencies, so the rows' order shows.
                        .plugged = [this] { currencies.currencies.resize(3); }}) {
        // Gives ids 0, 1 and 2 the signs "$", "#" and "*", so a label tells which currency it
        // belongs to.
        for (int i = 0; i < 3; ++i) currencies.currencies[static_cast<size_t>(i)].currencySign = std::string(1, "$#*"[i]);
        canvas = Platform::CreateUIObject("Canvas");
        canvas->GetGameObject()->AddComponent<Platform::Canvas>();
        settings.failPanelAppearTime = 1.5f;
        settings.successPanelAppearTime = 1.0f;
        main->editorGameSettings = &settings;
    }
    // The time scale is global. Tests that pause the game would otherwise leave it at 0 for the
    // next one.
    ~MenuWorld() override { Platform::Time::SetTimeScale(1.0f); }

    // A hidden panel (inactive, alpha 0, no touches) with 0.5 s fades, not yet initialised.
    template <class T>
    T* Panel(const std::string& name, bool active = false) {
        Platform::RectTransform* rt = Platform::CreateUIObject(name, canvas);
        Platform::GameObject* go = rt->GetGameObject();
        // Off before the components are added and on again only at the end, so the panel never
        // comes on with its alpha, touches or fade times still unset.
        go->SetActive(false);
        auto* group = go->AddComponent<Platform::CanvasGroup>();
        group->SetAlpha(0);
        group->interactable = group->blocksRaycasts = false;
        T* panel = go->AddComponent<T>();
        panel->appearTime = panel->disappearTime = 0.5f;
        if (active) go->SetActive(true);
        return panel;
    }
    void Seconds(float real) {
        // Steps whole frames: 0.25 s is 15 of them. The small margin stops a float sum that falls
        // just short of the target from adding one more frame.
        for (float t = 0; t < real - 1e-4f; t += 1.0f / 60.0f) engine.Step(1.0f / 60.0f);
    }
    static float Alpha(PanelManager* p) { return p->Group()->GetAlpha(); }
    static bool Active(PanelManager* p) { return p->GetGameObject()->IsActiveSelf(); }

    Platform::RectTransform* canvas = nullptr;
    EditorGameSettings settings;
};

// ----- fades

TEST_F(MenuWorld, FadesRunOnRealTimeAndTouchesComeOnlyWhenFullyShown) {
    PanelManager* panel = Panel<PanelManager>("Panel");
    panel->Initialize();
    Platform::Time::SetTimeScale(0.0f);  // a paused game still gets its menus

    panel->Appear(nullptr);
    EXPECT_TRUE(Active(panel));
    // Half of the 0.5 s fade gives alpha 0.5, although the time scale is 0. Touches must still be
    // off at this point.
    Seconds(0.25f);
    EXPECT_NEAR(Alpha(panel), 0.5f, kTol);
    EXPECT_FALSE(panel->Group()->interactable);
    EXPECT_FALSE(panel->Group()->blocksRaycasts);
    Seconds(0.3f);
    EXPECT_FLOAT_EQ(Alpha(panel), 1.0f);
    EXPECT_TRUE(panel->Group()->interactable);
    EXPECT_TRUE(panel->Group()->blocksRaycasts);
}

TEST_F(MenuWorld, AppearAndDisappearInterruptEachOtherFromTheCurrentAlpha) {
    struct Case {
        const char* name;
        // A 0.5 s fade moves alpha by 2 a second. In the first case it reaches 1.0, falls by 0.5
        // in 0.25 s, then climbs by 0.2 in 0.1 s, ending at 0.7; in the second it goes up to 0.6
        // and down to 0.4. A fade that began at 0 or 1 would miss these values.
        std::vector<std::pair<bool, float>> calls;  // appear?, real seconds after
        float alpha;
        bool active;
    } cases[] = {
        {"out cut by in", {{true, 1.0f}, {false, 0.25f}, {true, 0.1f}}, 0.7f, true},
        {"in cut by out", {{true, 0.3f}, {false, 0.1f}}, 0.4f, true},
        {"in cut by out, to the end", {{true, 0.3f}, {false, 0.5f}}, 0.0f, false},
        {"out when shown", {{true, 1.0f}, {false, 1.0f}}, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PanelManager* panel = Panel<PanelManager>(c.name);
        panel->Initialize();
        for (auto [appear, after] : c.calls) {
            if (appear) panel->Appear(nullptr);
            else panel->Disappear();
            // In the third case the fade out starts at 0.6 and needs only about 0.3 s, so 0.5 s
            // brings it to the end and switches the panel off.
            Seconds(after);
        }
        EXPECT_NEAR(Alpha(panel), c.alpha, kTol);
        EXPECT_EQ(Active(panel), c.active);
        if (!c.active) {
            EXPECT_FALSE(panel->Group()->interactable);
        }
    }
}

TEST_F(MenuWorld, DisappearOfAnInactivePanelLeavesItUntouched) {
    PanelManager* panel = Panel<PanelManager>("Panel");
    panel->Initialize();
    panel->Group()->SetAlpha(0.6f);  // however it was left
    panel->Disappear();
    Seconds(1.0f);
    // 0.6 is neither end of a fade, so a fade out that had run, or a plain reset to 0 or 1, would
    // show in the alpha.
    EXPECT_FALSE(Active(panel));
    EXPECT_FALSE(panel->IsFading());
    EXPECT_FLOAT_EQ(Alpha(panel), 0.6f);
}

// ----- the menu manager

class MenuFlow : public MenuWorld {
protected:
    // The manager needs its three panels before Initialize, which also starts the fade of the game
    // panel. The second that follows covers that fade, so each test begins with the game panel
    // fully shown.
    MenuFlow() {
        Platform::GameObject* go = Platform::GameObject::Create("Menus");
        menus = go->AddComponent<MenuManager>();
        menus->gamePanel = game = Panel<Menu::GamePanel>("Game");
        menus->failPanel = fail = Panel<Menu::FailPanel>("Fail");
        menus->successPanel = win = Panel<Menu::WinPanel>("Win");
        menus->Initialize();
        Seconds(1.0f);  // the game panel is shown at start-up
    }
    MenuManager* menus = nullptr;
    Menu::GamePanel* game = nullptr;
    Menu::FailPanel* fail = nullptr;
    Menu::WinPanel* win = nullptr;
};

TEST_F(MenuFlow, TheFirstResultOfALevelDecidesThePanelAndBothAreLogged) {
    struct Case {
        const char* name;
        std::vector<EventTypes> raised;
        PanelManager* MenuFlow::*shown;
        bool youWin, gameOver;
    } cases[] = {
        {"fail then success", {EventTypes::LevelFail, EventTypes::LevelSuccess}, nullptr, false, true},
        {"success then fail", {EventTypes::LevelSuccess, EventTypes::LevelFail}, nullptr, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting a level clears the result of the one before; otherwise the first case's flag
        // would decide the second case too.
        EventRunner::LevelStart();
        EXPECT_FALSE(menus->YouWin() || menus->GameOver());
        Platform::LogCapture log;
        // Both results are raised with no frame between them, so it is their order and not the
        // time that decides.
        for (EventTypes e : c.raised) Bus().InvokeEvent(e);
        // Each result is logged once, also the second one, which no longer changes a flag.
        EXPECT_EQ(log.Count("Fail"), 1u);
        EXPECT_EQ(log.Count("Success"), 1u);
        EXPECT_EQ(menus->YouWin(), c.youWin);
        EXPECT_EQ(menus->GameOver(), c.gameOver);
        // The longer way is the fail: 1.5 s of delay and 0.5 s of fade make 2.0 s. That also
        // leaves time for the losing panel to turn up wrongly.
        Seconds(2.5f);  // past both authored delays and the fade
        EXPECT_EQ(Active(fail), c.gameOver);
        EXPECT_EQ(Active(win), c.youWin);
        EXPECT_FALSE(Active(game));
        // Back to the game for the next case: the restart path.
        EventRunner::LevelRestart();
        // Half a second until the panels switch, half a second of fade, and 0.2 s to spare.
        Seconds(1.2f);
        EXPECT_FALSE(Active(fail));
        EXPECT_FALSE(Active(win));
        EXPECT_FLOAT_EQ(Alpha(game), 1.0f);
    }
}

TEST_F(MenuFlow, TheResultPanelWaitsForItsDelayInGameTime) {
    EventRunner::LevelStart();
    EventRunner::LevelFail();
    Seconds(1.4f);
    EXPECT_FALSE(Active(fail));  // 1.5 s authored
    // Now 1.6 s in all. The panel is on from the start of its fade, so the fade need not be waited
    // for.
    Seconds(0.2f);
    EXPECT_TRUE(Active(fail));
}

TEST_F(MenuFlow, AfterARestartThePanelsSwitchHalfASecondLaterWhateverTheTimeScale) {
    EventRunner::LevelStart();
    EventRunner::LevelFail();
    Seconds(2.5f);
    ASSERT_FLOAT_EQ(Alpha(fail), 1.0f);
    // Paused only once the fail panel is fully shown, so that from here on just the restart is
    // measured without game time.
    Platform::Time::SetTimeScale(0.0f);
    EventRunner::LevelRestart();
    // 0.45 s stops short of the switch at 0.5 s. The 0.6 s after it bring the total to 1.05 s,
    // past the switch and the 0.5 s fades.
    Seconds(0.45f);
    EXPECT_FLOAT_EQ(Alpha(fail), 1.0f);  // not yet
    Seconds(0.6f);
    EXPECT_FALSE(Active(fail));
    EXPECT_FLOAT_EQ(Alpha(game), 1.0f);
}

// ----- labels

TEST_F(MenuWorld, LevelLabelsFollowTheStoredLevel) {
    struct Case {
        // The stored level counts from 0 and the labels from 1: stored 2 shows "Level 3" with "4"
        // as the next. A missing key reads like 0.
        int stored;  // -1: fresh install
        const char* level;
        const char* next;
    } cases[] = {{-1, "Level 1", "2"}, {0, "Level 1", "2"}, {2, "Level 3", "4"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Stored values last from case to case, so a fresh install has to be made by deleting the
        // key.
        if (c.stored < 0) Platform::PlayerPrefs::DeleteKey("Level");
        else Platform::PlayerPrefs::SetInt("Level", c.stored);
        auto* game = Panel<Menu::GamePanel>("Game");
        auto* fail = Panel<Menu::FailPanel>("Fail");
        auto label = [&](const char* name) {
            return Platform::CreateUIObject(name, canvas)->GetGameObject()->AddComponent<Platform::Text>();
        };
        game->levelText = label("GameLevel");
        game->nextLevelText = label("GameNext");
        fail->levelText = label("FailLevel");
        game->Initialize();
        fail->Initialize();
        // The game panel writes its labels when a level is loaded, the fail panel when it appears.
        // Both calls are needed before the texts are read.
        game->LevelLoaded(nullptr);
        fail->Appear(nullptr);
        EXPECT_EQ(game->levelText->text, c.level);
        EXPECT_EQ(game->nextLevelText->text, c.next);
        EXPECT_EQ(fail->levelText->text, c.level);
    }
    // Absent labels are skipped.
    auto* bare = Panel<Menu::GamePanel>("Bare");
    // With no label set, the load must still get as far as showing the panel.
    bare->Initialize();
    bare->LevelLoaded(nullptr);
    EXPECT_TRUE(Active(bare));
}

// ----- the loading iris

TEST_F(MenuWorld, TheIrisClosesFromWhereItIsAndRaisesTheLevelChangeOnce) {
    struct Case {
        const char* name;
        const EventArgs* arg;
        // When set, the test raises the level finish itself while the iris is closing. The iris
        // must then add none of its own, so the count stays at 1.
        bool raisedMeanwhile;  // the level change went round before the iris closed
        int finishes, restarts;
    };
    // True asks for the next level and ends in a finish, false asks for the same level and ends in
    // a restart. The cases hold pointers to these objects, so they are declared first and outlive
    // the loop.
    const Events::BoolArgs finish(true), restart(false);
    const Events::IntArgs notABool(1);
    const Case cases[] = {
        {"next level", &finish, false, 1, 0},
        {"same level", &restart, false, 0, 1},
        {"no bool counts as restart", &notABool, false, 0, 1},
        {"no argument", nullptr, false, 0, 1},
        {"change already raised", &finish, true, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Platform::RectTransform* shape = Platform::CreateUIObject("Shape", canvas);
        // The width must be set before Initialize, which takes it as the open width that later
        // openings return to.
        shape->SetSizeDelta({1000, 2000});
        auto* loading = Panel<Menu::LoadingPanel>("Loading");
        auto* iris = loading->GetGameObject()->AddComponent<LooneyToonsScript>();
        iris->looneyToonsTransition = shape;
        loading->looneyToons = iris;
        // Switched on only after the iris and its shape are linked to the panel.
        loading->GetGameObject()->SetActive(true);
        loading->Initialize();
        ASSERT_FLOAT_EQ(iris->OpenWidth(), 1000.0f);

        // Counted anew for each case. The listeners hold references to these locals, so both are
        // disconnected before the case ends.
        int finishes = 0, restarts = 0;
        Platform::Connection f = Bus().Register(EventTypes::LevelFinish, Events::Listener::Lambda(this, 1, [&](const EventArgs*) { ++finishes; }));
        Platform::Connection r = Bus().Register(EventTypes::LevelRestart, Events::Listener::Lambda(this, 2, [&](const EventArgs*) { ++restarts; }));

        // Half open: closed, then opening for half its time.
        shape->SetSizeDelta({0, 2000});
        // Disappear of the loading panel opens the iris, and Appear closes it.
        loading->Disappear();
        Seconds(0.25f);
        const float halfOpen = shape->GetSizeDelta().x;
        // Wide bounds: the iris has to be under way, but its exact course is left open.
        EXPECT_GT(halfOpen, 100.0f);
        EXPECT_LT(halfOpen, 900.0f);

        loading->Appear(c.arg);
        Seconds(0.05f);
        EXPECT_LT(shape->GetSizeDelta().x, halfOpen);  // closing from where it was, not from open
        // After three frames it has lost less than 40 percent of its width, so it did not jump
        // shut either.
        EXPECT_GT(shape->GetSizeDelta().x, halfOpen * 0.6f);
        if (c.raisedMeanwhile) EventRunner::LevelFinish();
        // Together with the 0.05 s before, this is enough for the iris to close and raise its
        // change.
        Seconds(0.6f);
        EXPECT_FLOAT_EQ(shape->GetSizeDelta().x, 0.0f);
        // Only the width is animated; the height stays as it was.
        EXPECT_FLOAT_EQ(shape->GetSizeDelta().y, 2000.0f);
        EXPECT_EQ(finishes, c.finishes);
        EXPECT_EQ(restarts, c.restarts);

        loading->Disappear();
        // Opens again to the full 1000, not to the half-open width from which the close began.
        Seconds(0.6f);
        EXPECT_FLOAT_EQ(shape->GetSizeDelta().x, 1000.0f);
        f.Disconnect();
        r.Disconnect();
    }
}

TEST_F(MenuWorld, AnOpeningThatCutsACloseShortRaisesNothing) {
    Platform::RectTransform* shape = Platform::CreateUIObject("Shape", canvas);
    shape->SetSizeDelta({1000, 2000});
    auto* loading = Panel<Menu::LoadingPanel>("Loading");
    auto* iris = loading->GetGameObject()->AddComponent<LooneyToonsScript>();
    iris->looneyToonsTransition = shape;
    loading->looneyToons = iris;
    loading->GetGameObject()->SetActive(true);
    loading->Initialize();
    int changes = 0;
    // The argument below is true, so a close that ran to its end would raise LevelFinish, the
    // event counted here.
    Platform::Connection f = Bus().Register(EventTypes::LevelFinish, Events::Listener::Lambda(this, 3, [&](const EventArgs*) { ++changes; }));
    const Events::BoolArgs finish(true);
    loading->Appear(&finish);
    Seconds(0.2f);
    loading->Disappear();
    // Long enough for the opening to finish and for the cut close to have raised its event, had it
    // kept running.
    Seconds(1.0f);
    EXPECT_EQ(changes, 0);
    EXPECT_FLOAT_EQ(shape->GetSizeDelta().x, 1000.0f);
    f.Disconnect();
}

// ----- the wallet rows

class Wallet : public MenuWorld {
protected:
    // Wallet of 100, 7 and 0 with a panel that shows it. Template and amounts must be in place
    // before the panel is initialised, since that is when the rows are made and first filled. The
    // panel is already on here, because Disappear leaves an inactive one untouched.
    Wallet() {
        auto tpl = Platform::Hierarchy::NewDetached("CurrencyUI");
        auto* ui = tpl->AddComponent<Menu::CurrencyUI>();
        ui->currencyAmountText = tpl->AddComponent<Platform::Text>();
        ui->punchAnimationParent = tpl->GetTransform();
        Platform::GameObject* root = Platform::Hierarchy::AddRoot(engine.Scenes().Templates(), std::move(tpl));
        assets.templateData = {{"CurrencyUI", Platform::TemplateRef(root, "ui")}};
        assets.Initialize();
        currencies.currencies[0].currencyAmount = 100;
        currencies.currencies[1].currencyAmount = 7;
        panel = Panel<Menu::CurrencyPanel>("Currencies", true);
        parent = Platform::CreateUIObject("Rows", canvas)->GetTransform();
        panel->currencyParent = parent;
        panel->Initialize();
    }
    // at() throws on a missing row instead of reading past the end.
    Menu::CurrencyUI* Row(size_t i) { return panel->Rows().at(i); }
    std::string Label(size_t i) { return Row(i)->currencyAmountText->text; }

    Menu::CurrencyPanel* panel = nullptr;
    Platform::Transform* parent = nullptr;
};

TEST_F(Wallet, OneRowPerCurrencyInIdOrderUnderTheParent) {
    ASSERT_EQ(panel->Rows().size(), 3u);
    const char* labels[] = {"100$", "7#", "0*"};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Row(i)->GetTransform()->GetParent(), parent);
        // The place among the children matches the currency id, so the rows stand in id order on
        // screen.
        EXPECT_EQ(parent->GetChild(i), Row(i)->GetTransform());
        EXPECT_EQ(Label(i), labels[i]);
    }
}

TEST_F(Wallet, SetCurrencyPunchesOnlyOnAChangeAndShowsPlainDigitsAndTheSign) {
    struct Case {
        int from, to;
        int punches;
        const char* label;
    } cases[] = {{100, 100, 0, "100$"}, {100, 101, 1, "101$"}, {0, 1234567, 1, "1234567$"}, {5, 0, 1, "0$"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Row(0)->SetCurrency(c.from);
        // Read after the starting value is set, since that call may punch as well and the count
        // runs on through the cases.
        const int before = Row(0)->PunchCount();
        Row(0)->SetCurrency(c.to);
        EXPECT_EQ(Row(0)->PunchCount() - before, c.punches);
        EXPECT_EQ(Label(0), c.label);
    }
}

TEST_F(Wallet, AnIncrementalChangeCountsToTheTargetInAboutHalfASecond) {
    struct Case {
        // Down, up, and a step of one, where rounding on the way must still end exactly on the
        // target.
        int from, to;
    } cases[] = {{500, 200}, {200, 500}, {0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        Row(0)->SetCurrency(c.from);
        Row(0)->SetCurrencyIncremental(c.to);
        int last = c.from;
        bool monotonic = true;
        for (int f = 0; f < 33; ++f) {  // 0.55 s
            engine.Step(1.0f / 60.0f);
            const int now = Row(0)->Displayed();
            // Counting down, a rise breaks the run; counting up, a fall does. Frames that show the
            // same number twice are allowed.
            if (c.to < c.from ? now > last : now < last) monotonic = false;
            last = now;
        }
        EXPECT_TRUE(monotonic);
        EXPECT_FALSE(Row(0)->IsCounting());
        EXPECT_EQ(Row(0)->Displayed(), c.to);
        EXPECT_EQ(Label(0), std::to_string(c.to) + "$");
    }
}

TEST_F(Wallet, APausedGameHoldsTheCountButNotTheFade) {
    Row(0)->SetCurrency(500);
    // Hidden by hand while the panel stays on, so that Appear has a fade to run.
    panel->Group()->SetAlpha(0);
    Platform::Time::SetTimeScale(0.0f);
    Row(0)->SetCurrencyIncremental(200);
    panel->Appear(nullptr);
    Seconds(1.0f);
    // After a second at time scale 0 the fade is done, but the count has not moved from 500 and is
    // still pending.
    EXPECT_EQ(Row(0)->Displayed(), 500);
    EXPECT_TRUE(Row(0)->IsCounting());
    EXPECT_FLOAT_EQ(Alpha(panel), 1.0f);
    // A new incremental change carries on from what is shown.
    Platform::Time::SetTimeScale(1.0f);
    Seconds(0.1f);
    const int shown = Row(0)->Displayed();
    EXPECT_LT(shown, 500);
    Row(0)->SetCurrencyIncremental(300);
    engine.Step(1.0f / 60.0f);
    // At an even pace about 440 is shown by now, and the way to 300 takes about 5 a frame.
    // Starting again from 500 or jumping to a target would move the number by far more than 10.
    EXPECT_LE(std::abs(Row(0)->Displayed() - shown), 10);
    Seconds(0.6f);
    EXPECT_EQ(Row(0)->Displayed(), 300);
}

TEST_F(Wallet, TheRowsFollowTheWalletsChanges) {
    // No frame runs before the label is read: without the incremental flag the row shows 7 + 5 =
    // 12 at once.
    EventRunner::EarnCurrency(1, 5, false);
    EXPECT_EQ(Label(1), "12#");
    EXPECT_EQ(Label(0), "100$");
    ASSERT_TRUE(EventRunner::SpendCurrency(0, 40, true));  // a purchase counts down
    // Longer than the half second of counting, from 100 down to 60.
    Seconds(0.6f);
    EXPECT_EQ(Label(0), "60$");
    EventRunner::EarnCurrency(7, 5, false);  // no such currency: nothing shown changes
    EXPECT_EQ(Label(2), "0*");
    // A won level hides the wallet; the next loaded level shows it again with every balance.
    Seconds(0.6f);
    Bus().InvokeEvent(EventTypes::LevelSuccess);
    Seconds(0.6f);
    EXPECT_FALSE(Active(panel));
    // Changes only what the row shows; the wallet still holds 12. The label can read "12#" again
    // only if the loaded level refills the rows from the wallet.
    Row(1)->SetCurrency(0);
    Bus().InvokeEvent(EventTypes::LevelLoaded);
    // The panel is on as soon as the event returns, without waiting for a frame.
    EXPECT_TRUE(Active(panel));
    EXPECT_EQ(Label(1), "12#");
}

}  // namespace
