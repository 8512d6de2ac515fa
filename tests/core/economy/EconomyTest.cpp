/*
 * Checks the wallet and the score controller through the events that change them, comparing the
 * amounts in memory with those in the preferences. Points and money parked during a level gather
 * in the score controller. A success adds the points to the stored total, while the money reaches
 * the wallet only when a reward is raised for it. Amounts stay between zero and the int maximum,
 * both when they change and when a damaged value is read from the store.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/CoreTypes.h"
#include "core/economy/Currency.h"
#include "core/economy/CurrencyManager.h"
#include "core/economy/ScoreController.h"
#include "core/events/EventArgs.h"
#include "core/events/EventRunner.h"
#include "core/support/ManagerWorld.h"
#include "platform/content/ContentDatabase.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/prefs/PlayerPrefs.h"

using Zo::Managers::CurrencyManager;
using Zo::Managers::Currencies::ClampedSum;
using Zo::Managers::Currencies::Currency;
using Zo::Managers::Events::CurrencyArgs;
using Zo::Managers::Events::EventArgs;
using Zo::Managers::Events::EventRunner;
using Zo::Managers::Events::EventTypes;
using Zo::Managers::Events::IntArgs;
using Zo::Managers::Events::Listener;
using Zo::Managers::Game::ScoreController;

namespace {

constexpr int Most = std::numeric_limits<int>::max();
constexpr int Least = std::numeric_limits<int>::min();

// The manager scene with the real types and content, its wallet (the main money, id 0), and a score
// controller started as the game manager starts it.
class EconomyTest : public ::testing::Test, public Testing::ManagerWorld {
protected:
    // Content is loaded because one test reads the authored currency manager from it.
    EconomyTest() : ManagerWorld({.engine = {.content = true, .types = &Zo::RegisterCoreTypes}}) {
        score = Platform::GameObject::Create("Score")->AddComponent<ScoreController>();
        score->Initialize();
    }
    // The amount in memory, not the stored one; tests check the preferences separately, so a
    // change that misses either side shows up.
    int Money() const { return currencies.currencies[0].currencyAmount; }
    // Listeners run before this returns, so arguments may be locals or temporaries of the caller.
    void Raise(EventTypes type, const EventArgs* args = nullptr) { Bus().InvokeEvent(type, args); }
    // Raises what parking a car earns, first the points and then the money. Neither goes to the
    // wallet here.
    void Park(int points, int money) {
        const IntArgs s(points), m(money);
        Raise(EventTypes::EarnScore, &s);
        Raise(EventTypes::EarnMoney, &m);
    }

    ScoreController* score = nullptr;
};

TEST_F(EconomyTest, AFreshInstallHasEveryAuthoredCurrencyAndTheScoreAtZero) {
    auto* authored = content->GetAsset<CurrencyManager>("CurrencyManager");
    ASSERT_NE(authored, nullptr);
    ASSERT_FALSE(authored->currencies.empty());
    EXPECT_FALSE(authored->currencies[0].currencySign.empty());
    EXPECT_FALSE(authored->currencies[0].currencyImage.empty());
    authored->Initialize();
    for (const Currency& c : authored->currencies) {
        SCOPED_TRACE(c.PrefKey());
        EXPECT_EQ(c.currencyAmount, 0);
        // The default of -1 tells a missing key from a stored zero.
        EXPECT_EQ(Platform::PlayerPrefs::GetInt(c.PrefKey(), -1), -1);  // nothing written by a start
    }
    EXPECT_EQ(authored->currencies[0].PrefKey(), "Currency0");
    EXPECT_EQ(score->Score(), 0);
    EXPECT_EQ(score->TmpScore(), 0);
    EXPECT_EQ(score->EarnedMoney(), 0);
    EXPECT_EQ(score->scoreDataPrefKey, "_PLAYER_SCORE");
}

TEST_F(EconomyTest, APurchaseForExactlyTheBalanceEmptiesItAndOneMoreChangesNothing) {
    // The temporary lives until the end of the full expression, which covers the whole event.
    Raise(EventTypes::CurrencyEarned, std::make_unique<CurrencyArgs>(0, 40, false).get());
    ASSERT_EQ(Money(), 40);
    EXPECT_EQ(Platform::PlayerPrefs::GetInt("Currency0"), 40);

    int raised = 0;
    // Counts the spend events, because a refused purchase must not raise one: other listeners
    // would take it for a sale.
    Bus().Register(EventTypes::CurrencySpent, Listener::Lambda(this, 1, [&](const EventArgs*) { ++raised; }));
    // One more than the balance of 40. The refusal leaves memory and store alone instead of taking
    // what is there.
    EXPECT_FALSE(EventRunner::SpendCurrency(0, 41, true));
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(Money(), 40);
    EXPECT_EQ(Platform::PlayerPrefs::GetInt("Currency0"), 40);

    EXPECT_TRUE(EventRunner::SpendCurrency(0, 40, true));
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(Money(), 0);
    // With -1 as the default, a result of 0 proves that the emptied balance was written.
    EXPECT_EQ(Platform::PlayerPrefs::GetInt("Currency0", -1), 0);
    EXPECT_FALSE(EventRunner::SpendCurrency(0, 1, true));
    EXPECT_EQ(Money(), 0);
}

// A plain int addition would overflow for pairs such as the maximum plus 1, or the minimum plus
// itself. The last pair doesn't overflow: minimum plus maximum is -1, which is raised to 0.
TEST(ClampedSum, StaysInsideZeroAndTheIntMaximum) {
    struct Case {
        int a, b, sum;
    } cases[] = {
        {2, 3, 5},       {Most, 1, Most},    {Most, Most, Most}, {Most - 1, 1, Most}, {0, -1, 0},
        {5, -10, 0},     {5, Least, 0},      {Most, Least, 0},   {Least, Least, 0},   {Least, Most, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.a << " + " << c.b);
        EXPECT_EQ(ClampedSum(c.a, c.b), c.sum);
    }
}

TEST_F(EconomyTest, BalancesAndScoresSaturateAtTheIntLimits) {
    // Spending the int minimum is the awkward row: it amounts to adding 2147483648, which no int
    // can hold, so the amount can't simply be negated. From 3 the balance ends at the maximum.
    // Earning the minimum ends at 0.
    struct Case {
        int start;
        EventTypes type;
        int amount;
        int balance;
    } cases[] = {
        {Most - 5, EventTypes::CurrencyEarned, 10, Most}, {Most, EventTypes::CurrencyEarned, Most, Most},
        {3, EventTypes::CurrencySpent, 10, 0},             {3, EventTypes::CurrencySpent, Least, Most},
        {3, EventTypes::CurrencyEarned, Least, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.start << " " << static_cast<int>(c.type) << " " << c.amount);
        // Set in memory only, so the stored balance checked below must come from the event.
        currencies.currencies[0].currencyAmount = c.start;
        const CurrencyArgs change(0, c.amount, false);
        Raise(c.type, &change);
        EXPECT_EQ(Money(), c.balance);
        EXPECT_EQ(Platform::PlayerPrefs::GetInt("Currency0", -1), c.balance);
    }

    // The total and the level's values: two levels at the limit leave the total at it.
    for (int level = 0; level < 2; ++level) {
        Raise(EventTypes::LevelLoaded);
        // Fills both level values to the limit, so the single point and coin parked next would
        // wrap a plain int. In the second round the total is at the limit too before the level's
        // score is added.
        Park(Most, Most);
        Park(1, 1);
        EXPECT_EQ(score->TmpScore(), Most);
        EXPECT_EQ(score->EarnedMoney(), Most);
        Raise(EventTypes::LevelSuccess);
        EXPECT_EQ(score->Score(), Most);
        EXPECT_EQ(Platform::PlayerPrefs::GetInt("_PLAYER_SCORE"), Most);
    }
}

TEST_F(EconomyTest, ADamagedStoredAmountIsLoggedOnceAndReadAsTheNearestSoundOne) {
    // Sound values, the maximum included, are read without a message. A negative number becomes 0,
    // 12.75 loses its fraction, 1e20 becomes the maximum, and NaN or text becomes 0, each with a
    // message.
    struct Case {
        const char* what;
        void (*store)(const char* key);
        int readAs;
        bool logged;
    } cases[] = {
        {"a balance", [](const char* k) { Platform::PlayerPrefs::SetInt(k, 1234); }, 1234, false},
        {"the maximum", [](const char* k) { Platform::PlayerPrefs::SetInt(k, Most); }, Most, false},
        {"a negative", [](const char* k) { Platform::PlayerPrefs::SetInt(k, -5); }, 0, true},
        {"the minimum", [](const char* k) { Platform::PlayerPrefs::SetInt(k, Least); }, 0, true},
        {"a fraction", [](const char* k) { Platform::PlayerPrefs::SetFloat(k, 12.75f); }, 12, true},
        {"a huge fraction", [](const char* k) { Platform::PlayerPrefs::SetFloat(k, 1e20f); }, Most, true},
        {"a negative fraction", [](const char* k) { Platform::PlayerPrefs::SetFloat(k, -3.5f); }, 0, true},
        {"not a number", [](const char* k) { Platform::PlayerPrefs::SetFloat(k, std::numeric_limits<float>::quiet_NaN()); }, 0, true},
        {"text", [](const char* k) { Platform::PlayerPrefs::SetString(k, "lots"); }, 0, true},
    };
    for (const Case& c : cases) {
        // The wallet and the score must follow the same reading rules, so every case runs under
        // both keys.
        for (const char* key : {"Currency0", "_PLAYER_SCORE"}) {
            SCOPED_TRACE(std::string(c.what) + " under " + key);
            c.store(key);
            // A new capture for each key and case keeps earlier messages out of the count. It
            // still counts while the log is quiet.
            Platform::LogCapture log;
            Platform::SetLogQuiet(true);
            if (std::string(key) == "Currency0") {
                currencies.currencies[0].Initialize(0);
                EXPECT_EQ(Money(), c.readAs);
            } else {
                // A new controller is needed to read the damaged value at its start; the fixture's
                // one was initialised before the value was stored.
                auto* fresh = Platform::GameObject::Create("Score")->AddComponent<ScoreController>();
                fresh->Initialize();
                EXPECT_EQ(fresh->Score(), c.readAs);
            }
            Platform::SetLogQuiet(false);
            // Looks for the key in quotation marks, so the message has to name the damaged entry,
            // and do so exactly once.
            EXPECT_EQ(log.Count(std::string("\"") + key + "\""), c.logged ? 1u : 0u);
            // Clears the entry so that the next case doesn't start from this one's value.
            Platform::PlayerPrefs::DeleteKey(key);
        }
    }
    // The next change writes a sound amount over the damage.
    Platform::PlayerPrefs::SetInt("Currency0", -7);
    currencies.currencies[0].Initialize(0);
    Raise(EventTypes::CurrencyEarned, std::make_unique<CurrencyArgs>(0, 3, false).get());
    EXPECT_EQ(Platform::PlayerPrefs::GetInt("Currency0"), 3);
}

TEST_F(EconomyTest, LevelMoneyWaitsForTheRewardAndAFailedLevelKeepsNothing) {
    Raise(EventTypes::LevelLoaded);
    // Two parkings add up within the level: 100 + 250 points and 10 + 25 coins.
    Park(100, 10);
    Park(250, 25);
    Raise(EventTypes::LevelSuccess);
    EXPECT_EQ(score->Score(), 350);
    EXPECT_EQ(Platform::PlayerPrefs::GetInt("_PLAYER_SCORE"), 350);
    EXPECT_EQ(score->EarnedMoney(), 35);
    EXPECT_EQ(Money(), 0);  // the wallet waits for the win reward
    // Plays the part of the win reward, which moves the level's 35 coins into the wallet. The
    // level's own money is still there after the success for it to read.
    EventRunner::EarnCurrency(0, score->EarnedMoney(), false);
    EXPECT_EQ(Money(), 35);
    EXPECT_EQ(Platform::PlayerPrefs::GetInt("Currency0"), 35);

    // A failed level: parkings, no success, then the next load.
    Raise(EventTypes::LevelLoaded);
    // These 70 points and 7 coins must be gone after the next load, with the total still at 350
    // and the wallet at 35.
    Park(70, 7);
    Raise(EventTypes::LevelFail);
    Raise(EventTypes::LevelLoaded);
    EXPECT_EQ(score->TmpScore(), 0);
    EXPECT_EQ(score->EarnedMoney(), 0);
    EXPECT_EQ(score->Score(), 350);
    EXPECT_EQ(Money(), 35);

    // Arguments of another kind, or none, earn nothing.
    const CurrencyArgs wrong(0, 5, false);
    // The argument object carries an amount of 5, but it is of the currency kind, not the integer
    // kind that the event expects. The next event has no arguments at all, so the listener must
    // check before reading.
    Raise(EventTypes::EarnScore, &wrong);
    Raise(EventTypes::EarnMoney);
    EXPECT_EQ(score->TmpScore(), 0);
    EXPECT_EQ(score->EarnedMoney(), 0);
}

TEST_F(EconomyTest, EachSuccessAddsTheLevelScoreOnceAndStoresItBeforeLaterListeners) {
    std::vector<int> storedSeen;
    // Registered with order 2 to run after the score controller. It reads the store during the
    // event, so it would see an old total if the controller stored its own later.
    Bus().Register(EventTypes::LevelSuccess, Listener::Lambda(this, 2, [&](const EventArgs*) {
                       storedSeen.push_back(Platform::PlayerPrefs::GetInt("_PLAYER_SCORE"));
                   }));
    Raise(EventTypes::LevelLoaded);
    Park(40, 0);
    Raise(EventTypes::LevelSuccess);
    // A success doesn't clear the level's points, so the same 40 are added again and the total
    // goes from 40 to 80. Only a level load starts them afresh.
    Raise(EventTypes::LevelSuccess);  // the same level's score again: no new points were parked
    EXPECT_EQ(storedSeen, (std::vector<int>{40, 80}));
    EXPECT_EQ(score->Score(), 80);
}

TEST_F(EconomyTest, APerLevelCurrencyKeepsItsAuthoredAmountUntilALevelLoads) {
    // A second wallet on the same bus, with its own two currencies; only the one with id 1 is
    // reset per level.
    CurrencyManager wallet;
    wallet.currencies.resize(2);
    wallet.currencies[1].resetOnLevelChange = true;
    wallet.currencies[1].currencyAmount = 9;
    // Differs from the authored 9, so a balance of 9 after Initialize shows that the store was
    // ignored.
    Platform::PlayerPrefs::SetInt("Currency1", 500);  // never read back
    wallet.Initialize();
    EXPECT_EQ(wallet.currencies[1].CurrencyId(), 1);
    EXPECT_EQ(wallet.Balance(1), 9);
    Raise(EventTypes::LevelLoaded);
    EXPECT_EQ(wallet.Balance(1), 0);
    // The reset is written as well, replacing the 500 stored above.
    EXPECT_EQ(Platform::PlayerPrefs::GetInt("Currency1", -1), 0);
    const CurrencyArgs earn(1, 4, false);
    Raise(EventTypes::CurrencyEarned, &earn);
    EXPECT_EQ(wallet.Balance(1), 4);
    Raise(EventTypes::LevelLoaded);
    EXPECT_EQ(wallet.Balance(1), 0);

    // A change for a currency the wallet lacks changes nothing.
    Platform::LogCapture log;
    Platform::SetLogQuiet(true);
    const CurrencyArgs unknown(7, 4, false);
    Raise(EventTypes::CurrencyEarned, &unknown);
    Platform::SetLogQuiet(false);
    EXPECT_TRUE(log.Contains("there is no currency 7"));
    EXPECT_EQ(wallet.Balance(0), 0);
    EXPECT_EQ(wallet.Balance(1), 0);
    // No value at all, which lets a caller tell a missing currency from an empty balance.
    EXPECT_EQ(wallet.Balance(7), std::nullopt);
}

}  // namespace
