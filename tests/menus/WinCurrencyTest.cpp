// The win screen's coin shower and its counter: how many coins a reward shows, when the wallet
// earns it (once, also when the screen goes early), the timing of spawns, flights and the next
// button, and the counter's rounding.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/economy/ScoreController.h"
#include "core/events/EventArgs.h"
#include "core/events/EventRunner.h"
#include "core/events/Listener.h"
#include "core/game/GameManager.h"
#include "menus/Panels.h"
#include "menus/WinCurrency.h"
#include "menus/support/RewardWorld.h"
#include "platform/core/Time.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/CanvasGroup.h"

namespace {

using namespace Zo::Managers;
using Events::EventArgs;
using Events::EventTypes;
using ::Game::WinCurrencyPanel;
using ::Game::WinCurrencySpawner;

// Fixture with a win panel that holds the counter and the coin spawner. It notes each amount the
// wallet earns and the moment the spawner reports that it is done.
class WinReward : public ::testing::Test, public Testing::RewardWorld {
protected:
    WinReward() {
        Platform::RectTransform* panelRect = Platform::CreateUIObject("Win", canvas);
        panel = panelRect->GetGameObject();
        Platform::RectTransform* counterRect = Platform::CreateUIObject("Counter", panelRect);
        counter = counterRect->GetGameObject()->AddComponent<WinCurrencyPanel>();
        counter->currencyAmountText = counterRect->GetGameObject()->AddComponent<Platform::Text>();
        counter->currencyImage = Platform::CreateUIObject("Icon", counterRect)->GetGameObject()->AddComponent<Platform::Image>();
        counter->punchAnimationParent = Platform::CreateUIObject("Punch", counterRect)->GetTransform();
        Platform::RectTransform* target = Platform::CreateUIObject("Target", counterRect);
        target->GetTransform()->SetLocalPosition({-150, 0, 0});
        counter->flyCurrencyTargetTransform = target->GetTransform();
        counter->scaleDuration = 0.3f;
        // The counter starts at scale 0, which is its hidden state. The tests read this scale to
        // tell whether it is showing.
        counterRect->GetTransform()->SetLocalScale(Platform::Vector3::zero());
        counterRect->GetTransform()->SetLocalPosition({0, 700, 0});

        // The spawner and the counter are both children of the panel, so switching the panel off
        // takes both down together. The cut-short test relies on this.
        spawner = Platform::CreateUIObject("Spawner", panelRect)->GetGameObject()->AddComponent<WinCurrencySpawner>();
        spawner->currencyUI = counter;
        spawner->currencyPerFlyObject = 10;
        spawner->maxFlyObject = 20;
        // The timing checks rest on these values: twenty coins at 0.05 s apiece take one second to
        // appear, and each flight lasts 0.4 s.
        spawner->spawnDelay = 0.05f;
        spawner->spawnDuration = 0.3f;
        spawner->flyDuration = 0.4f;

        // The wallet starts at 100 in currency 0, the only one these tests read. The sums below
        // build on it, such as 100 + 250.
        currencies.currencies[0].currencyAmount = 100;
        earned = Bus().Register(EventTypes::CurrencyEarned, Events::Listener::Lambda(this, 1, [this](const EventArgs* a) {
            if (const auto* c = dynamic_cast<const Events::CurrencyArgs*>(a)) earnings.push_back(c->changeAmount);
        }));
    }
    // The listener writes to earnings, a member that is gone before the base world is torn down.
    // Cutting the connection here keeps a late event from reaching it.
    ~WinReward() override { earned.Disconnect(); }

    void Start(int amount) {
        // The callback can run inside StartSpawn itself, as it does for a reward worth no coins,
        // so finishes may already be 1 when Start returns.
        spawner->StartSpawn(amount, [this] { finishAt = Platform::Time::GameTime(); ++finishes; });
        startAt = Platform::Time::GameTime();
    }
    // The clock is subtracted in double and narrowed afterwards, so a long-running clock does not
    // cost the difference its precision.
    float Since() const { return static_cast<float>(Platform::Time::GameTime() - startAt); }
    float CounterScale() const { return counter->GetTransform()->GetLocalScale().x; }
    std::string Label() const { return counter->currencyAmountText->text; }
    // Counts the coins that are visible. Empty entries are skipped, and a coin under an inactive
    // parent does not count even if it is active itself.
    int ActiveCoins() const {
        int n = 0;
        for (const auto& coin : spawner->FlyCurrencies())
            if (coin && coin->GetGameObject()->IsActiveInHierarchy()) ++n;
        return n;
    }

    Platform::GameObject* panel = nullptr;
    WinCurrencyPanel* counter = nullptr;
    WinCurrencySpawner* spawner = nullptr;
    Platform::Connection earned;
    std::vector<int> earnings;
    double startAt = 0, finishAt = -1;
    int finishes = 0;
};

// The count is the amount divided by a coin's worth, cut to a whole number and held between 0 and
// the most allowed: 95 / 10 gives 9, and 250 / 10 gives 25, held to 20. A coin worth zero or less
// gives the maximum.
TEST_F(WinReward, CoinCountIsTheTruncatedShareCappedByTheMost) {
    struct Case {
        int amount, perCoin, most, coins;
    } cases[] = {
        {250, 10, 20, 20}, {95, 10, 20, 9}, {100, 10, 20, 10}, {9, 10, 20, 0}, {0, 10, 20, 0},
        {-30, 10, 20, 0},  // no reward is negative
        {50, 0, 20, 20},   // a coin worth nothing: as many as allowed, not a division by zero
        {50, -5, 20, 20},  {2147483647, 1, 20, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.amount << " / " << c.perCoin << " max " << c.most);
        spawner->currencyPerFlyObject = c.perCoin;
        spawner->maxFlyObject = c.most;
        EXPECT_EQ(spawner->CoinCount(c.amount), c.coins);
    }
}

TEST_F(WinReward, TheCoinsCarryTheWholeRewardAndTheCounterEndsOnTheNewBalance) {
    struct Case {
        int amount, coins;
        // The share is the amount divided by the coins actually shown, not currencyPerFlyObject.
        // 250 over 20 coins is 12.5 each, and 95 over 9 is about 10.56, so the cap and the cut-off
        // remainder lose nothing.
        float perCoin;
    } cases[] = {{250, 20, 12.5f}, {95, 9, 95.0f / 9.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        // The cases share one wallet, so the second starts from 350. All expectations are
        // therefore relative to this balance.
        const int before = Balance(0);
        earnings.clear();
        finishes = 0;
        Start(c.amount);
        EXPECT_EQ(Label(), std::to_string(before));  // the counter opens on the wallet
        // One delay per coin plus a small margin. For 250 that is 1.02 s, just after the twentieth
        // coin and before the first arrival.
        Seconds(0.05f * static_cast<float>(c.coins) + 0.02f);
        ASSERT_EQ(spawner->FlyCurrencies().size(), static_cast<size_t>(c.coins));
        // All coins out: credited in one step, stored.
        EXPECT_EQ(earnings, std::vector<int>{c.amount});
        EXPECT_EQ(Balance(0), before + c.amount);
        EXPECT_EQ(Platform::PlayerPrefs::GetInt("Currency0"), before + c.amount);
        // The first arrival adds one coin's share to what the counter heads for.
        const float firstArrival = 0.05f + spawner->flyDuration + 0.03f;
        Seconds(firstArrival);
        // More than one coin may have landed by now, hence at least one share and not exactly one.
        // The small allowance covers float rounding in the share.
        EXPECT_GE(spawner->CurrentCurrencyAmount(), static_cast<float>(before) + c.perCoin - 1e-3f);
        Seconds(3.0f);
        EXPECT_FLOAT_EQ(spawner->CurrentCurrencyAmount(), static_cast<float>(before + c.amount));
        EXPECT_FLOAT_EQ(counter->Displayed(), static_cast<float>(before + c.amount));
        EXPECT_EQ(Label(), std::to_string(before + c.amount));
        EXPECT_EQ(ActiveCoins(), 0);  // every coin went back to its pool on arrival
        EXPECT_FLOAT_EQ(CounterScale(), 0.0f);
        EXPECT_EQ(finishes, 1);
        EXPECT_EQ(earnings.size(), 1u);  // the arrivals only show it
    }
}

// Watches a single shower in fine steps and notes when each stage is first seen. Coins appear
// until 1.0 s, the first leaves at 1.05 s and the other nineteen follow 0.05 s apart, so the last
// leaves at 2.0 s and lands at 2.4 s.
TEST_F(WinReward, TwentyCoinsSpawnOverASecondFlyOverTheNextAndTheCounterGoesAFlightLater) {
    Start(250);
    // Steps of 5 ms keep the error of each noted moment well inside the 0.02 s allowance, which a
    // frame of a 60th of a second would nearly use up.
    const float dt = 0.005f;
    // -1 marks a stage that has not been seen. Each value is written once, so it keeps the first
    // moment.
    float allSpawned = -1, firstFlight = -1, lastFlight = -1, shrinking = -1;
    int earnedWhenFirstFlew = -1;
    while (Since() < 3.0f) {
        engine.Step(dt);
        const auto& coins = spawner->FlyCurrencies();
        if (allSpawned < 0 && coins.size() == 20) allSpawned = Since();
        // A coin counts as flying once it has been moved under the counter. The size and null
        // checks come first because the list is still growing at the start and its entries may be
        // empty.
        auto flying = [&](size_t i) { return i < coins.size() && coins[i] && coins[i]->GetParent() == counter->GetTransform(); };
        if (firstFlight < 0 && flying(0)) {
            firstFlight = Since();
            earnedWhenFirstFlew = Platform::PlayerPrefs::GetInt("Currency0");
        }
        if (lastFlight < 0 && flying(19)) lastFlight = Since();
        // Looked at only once the last flight has begun, because the counter's scale also differs
        // from 1 while it grows into view.
        if (lastFlight >= 0 && shrinking < 0 && std::fabs(CounterScale() - 1.0f) > 1e-4f) shrinking = Since();
    }
    EXPECT_NEAR(allSpawned, 1.0f, 0.02f);
    EXPECT_NEAR(firstFlight, 1.05f, 0.02f);
    EXPECT_EQ(earnedWhenFirstFlew, 100 + 250);  // the wallet is already credited
    EXPECT_NEAR(lastFlight, 2.0f, 0.02f);
    EXPECT_NEAR(static_cast<float>(finishAt - startAt), 2.0f, 0.02f);  // the next button comes then
    EXPECT_NEAR(shrinking, 2.0f + spawner->flyDuration, 0.03f);
}

// Whenever the panel goes away, the reward must have been paid exactly once. In the first two
// cases the cut forces the payment, while at 1.5 s all the coins are out and the wallet was
// credited at about 1.0 s.
TEST_F(WinReward, ARewardCutShortStillPaysOnce) {
    struct Case {
        const char* name;
        float cutAt;  // seconds after the start; < 0: never
    } cases[] = {{"while spawning", 0.3f}, {"right at the start", 0.0f}, {"while flying", 1.5f}, {"not cut", -1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        earnings.clear();
        const int before = Balance(0);
        panel->SetActive(true);
        Start(250);
        if (c.cutAt >= 0) {
            // A cut at 0 steps no frame at all, so the panel goes before any coin has had time to
            // appear.
            Seconds(c.cutAt);
            panel->SetActive(false);  // the win screen goes
            // Checked with no frame in between, so switching the panel off must settle the payment
            // and hide the counter on the spot.
            EXPECT_FALSE(spawner->Pending());
            EXPECT_EQ(Balance(0), before + 250);
            EXPECT_FLOAT_EQ(CounterScale(), 0.0f);
        }
        Seconds(3.0f);
        panel->SetActive(true);  // and comes back for the next win: nothing is paid twice
        Seconds(1.0f);
        EXPECT_EQ(earnings, std::vector<int>{250});
        EXPECT_EQ(Balance(0), before + 250);
        EXPECT_EQ(Platform::PlayerPrefs::GetInt("Currency0"), before + 250);
        EXPECT_EQ(ActiveCoins(), 0);
        // Every coin made so far is back in the pool.
        size_t coins = 0;
        // The coins are expected to be inactive by now, so the search has to include inactive
        // objects.
        for (auto* element : engine.Scenes().FindObjectsOfType<Pool::PoolElement>(true))
            if (element->GetPoolId() == Pool::PoolID::Currency) ++coins;
        EXPECT_GT(coins, 0u);
        // Equal counts mean that no coin was lost on the way. A coin returned twice would make the
        // queue longer than the number of coins.
        EXPECT_EQ(pools->FindQueue(Pool::PoolID::Currency)->Count(), coins);
    }
}

// At 0.3 s only some of the coins are out and nothing has been credited. Quit has to pay without
// another frame, and the stored preference shows that the money was saved as well.
TEST_F(WinReward, QuittingDuringTheShowerPaysTheRewardBeforeTheGameGoes) {
    Start(250);
    Seconds(0.3f);
    ASSERT_TRUE(spawner->Pending());
    engine.Quit();
    EXPECT_EQ(earnings, std::vector<int>{250});
    EXPECT_EQ(Platform::PlayerPrefs::GetInt("Currency0"), 100 + 250);
}

TEST_F(WinReward, ANewRewardPaysTheOneStillSpawning) {
    Start(250);
    Seconds(0.2f);
    // The first shower would need a second to finish appearing. Starting another pays its 250 in
    // full first, which is why the earnings are two entries in this order and not a single sum.
    Start(40);
    Seconds(4.0f);
    EXPECT_EQ(earnings, (std::vector<int>{250, 40}));
    EXPECT_EQ(Balance(0), 100 + 290);
    EXPECT_EQ(Label(), "390");
}

// An amount of 7 with coins worth 10 gives no coins, so nothing flies and both the payment and the
// finish callback happen inside Start. An amount of 0 finishes the same way but raises no earning
// event.
TEST_F(WinReward, ARewardUnderOneCoinPaysAtOnceShowsTheNewBalanceThenHides) {
    struct Case {
        int amount;
        bool raised;
    } cases[] = {{7, true}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        earnings.clear();
        finishes = 0;
        const int before = Balance(0);
        Start(c.amount);
        EXPECT_EQ(Balance(0), before + c.amount);  // before any frame
        EXPECT_EQ(finishes, 1);
        EXPECT_EQ(earnings.size(), c.raised ? 1u : 0u);
        EXPECT_TRUE(spawner->FlyCurrencies().empty());
        // The counter still appears for such a reward. At 0.7 s it stands at full size with the
        // new balance, and a second later it has shrunk away.
        Seconds(0.7f);
        EXPECT_EQ(Label(), std::to_string(before + c.amount));
        EXPECT_FLOAT_EQ(CounterScale(), 1.0f);
        Seconds(1.0f);
        EXPECT_FLOAT_EQ(CounterScale(), 0.0f);
    }
}

// Exact halves go to the even neighbour: 2.5 shows 2 while 3.5 shows 4. The halves used here are
// exact in binary, so they are true ties, and 12.49 and 12.51 show that other values round to the
// nearest.
TEST_F(WinReward, TheCounterRoundsHalvesToEven) {
    struct Case {
        float value;
        const char* label;
    } cases[] = {{2.5f, "2"}, {3.5f, "4"}, {0.5f, "0"}, {12.49f, "12"}, {12.51f, "13"}, {1250.0f, "1250"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const int punches = counter->PunchCount();
        counter->SetCurrency(c.value);
        EXPECT_EQ(Label(), c.label);
        EXPECT_EQ(counter->PunchCount(), punches + 1);  // a punch even when the label stays
    }
}

// Giving a running count a new target must not make the number jump. It goes on from the value on
// display, even when the new target may lie below it.
TEST_F(WinReward, ACountCarriesOnFromWhatIsShownAndLandsOnTheTarget) {
    counter->SetCurrency(100);
    counter->SetCurrencyIncremental(200);
    Seconds(0.2f);
    const float shown = counter->Displayed();
    EXPECT_GT(shown, 100.0f);
    EXPECT_LT(shown, 200.0f);
    counter->SetCurrencyIncremental(150);
    engine.Step(1.0f / 60.0f);
    // One frame after the change the value may differ from what was shown by at most 1. Starting
    // over from 100 or jumping to 150 would normally be a larger step.
    EXPECT_NEAR(counter->Displayed(), shown, 1.0f);
    Seconds(0.6f);
    EXPECT_FALSE(counter->IsCounting());
    EXPECT_EQ(Label(), "150");
    // Paused, the count holds.
    counter->SetCurrencyIncremental(300);
    Platform::Time::SetTimeScale(0.0f);
    // The frames keep coming but the game clock stands still, so this count runs on game time and
    // resumes when the scale is back at 1.
    Seconds(1.0f);
    EXPECT_EQ(Label(), "150");
    Platform::Time::SetTimeScale(1.0f);
    Seconds(0.6f);
    EXPECT_EQ(Label(), "300");
}

// ----- the win panel's part

class WinPanelReward : public WinReward {
protected:
    // Adds a game manager with its score controller and puts a WinPanel on the same object that
    // holds the spawner. The panel's currencySpawner is left unset, so a test that wants the
    // shower must assign it.
    WinPanelReward() {
        Platform::GameObject* go = Platform::GameObject::Create("GameManager");
        // The object stays inactive while its parts are added and linked, so scoreController is
        // already set when it becomes active.
        go->SetActive(false);
        auto* game = go->AddComponent<Zo::Managers::Game::GameManager>();
        score = go->AddComponent<Zo::Managers::Game::ScoreController>();
        game->scoreController = score;
        go->SetActive(true);
        main->gameManager = game;
        score->Initialize();

        auto* group = panel->AddComponent<Platform::CanvasGroup>();
        group->SetAlpha(0);
        win = panel->AddComponent<Menu::WinPanel>();
        win->appearTime = win->disappearTime = 0.3f;
        win->nextButton = Platform::CreateUIObject("Next", canvas)->GetTransform();
        win->Initialize();
    }
    // Raises the event for money earned during the level. The tests expect the amounts to wait
    // outside the wallet and add up until the win panel appears.
    void Park(int money) {
        const Events::IntArgs args(money);
        Bus().InvokeEvent(EventTypes::EarnMoney, &args);
    }
    bool NextShown() const { return win->nextButton->GetGameObject()->IsActiveSelf(); }

    Zo::Managers::Game::ScoreController* score = nullptr;
    Menu::WinPanel* win = nullptr;
};

// 10 and 25 make 35, which is three coins at 0.05 s each, so the last is out at 0.15 s. The checks
// at 0.1 s and 0.2 s stand on either side of that moment.
TEST_F(WinPanelReward, TheLevelsMoneyReachesTheWalletInOneStepOnceAllCoinsHaveAppeared) {
    Park(10);
    Park(25);
    win->currencySpawner = spawner;
    win->Appear(nullptr);
    Seconds(0.1f);
    EXPECT_EQ(Balance(0), 100);  // three coins, not all out yet
    EXPECT_FALSE(NextShown());
    Seconds(0.1f);
    EXPECT_EQ(earnings, std::vector<int>{35});
    EXPECT_EQ(Balance(0), 135);
    // The last of three coins leaves at about 0.3 s, which is when the spawner finishes. The next
    // button must be showing by 0.4 s.
    Seconds(0.2f);
    EXPECT_TRUE(NextShown());
}

// currencySpawner is unset here, so Appear itself has to pay the wallet and show the next button,
// before any frame is stepped.
TEST_F(WinPanelReward, WithoutAShowerTheWalletEarnsAtOnce) {
    Park(35);
    win->Appear(nullptr);
    EXPECT_EQ(earnings, std::vector<int>{35});
    EXPECT_EQ(Balance(0), 135);
    EXPECT_TRUE(NextShown());
}

}  // namespace
