// The currency drops: where a drop lands, when the fly and the text hand the amount to the wallet
// (and not before), and that a drop switched off early hands nothing on.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/events/EventArgs.h"
#include "core/events/Listener.h"
#include "menus/CurrencyDrop.h"
#include "menus/CurrencyPanel.h"
#include "menus/MenuManager.h"
#include "menus/Panels.h"
#include "menus/support/RewardWorld.h"
#include "platform/core/Time.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/CanvasGroup.h"

namespace {

using namespace Zo::Managers;
using Currencies::CurrencyDropElement;
using Events::EventArgs;
using Events::EventTypes;
using Platform::Vector3;

// World with one wallet row per currency, a drop manager and a record of each earning. The order
// of setup matters: the row template is registered first, then the panel builds its rows from it,
// and the managers are hooked to `main` before a test starts a drop.
class Drops : public ::testing::Test, public Testing::RewardWorld {
protected:
    Drops() {
        // The wallet rows the drops go to.
        auto tpl = Platform::Hierarchy::NewDetached("CurrencyUI");
        tpl->AddComponent<Platform::RectTransform>();
        auto* ui = tpl->AddComponent<Menu::CurrencyUI>();
        ui->currencyAmountText = tpl->AddComponent<Platform::Text>();
        auto target = Platform::Hierarchy::NewDetached("Target");
        target->AddComponent<Platform::RectTransform>();
        // AddChild takes over the target object and hands back a pointer to it, which the row
        // keeps as the place where flying icons go.
        ui->flyCurrencyTargetTransform = Platform::Hierarchy::AddChild(tpl.get(), std::move(target))->GetTransform();
        Platform::GameObject* root = Platform::Hierarchy::AddRoot(engine.Scenes().Templates(), std::move(tpl));
        assets.templateData = {{"CurrencyUI", Platform::TemplateRef(root, "ui")}};
        // Must come after the template data is set and before the panel is initialised, since the
        // panel makes its rows from the "CurrencyUI" template.
        assets.Initialize();

        Platform::RectTransform* panelRect = Platform::CreateUIObject("Currencies", canvas);
        panelRect->GetGameObject()->AddComponent<Platform::CanvasGroup>();
        panel = panelRect->GetGameObject()->AddComponent<Menu::CurrencyPanel>();
        panel->currencyParent = Platform::CreateUIObject("Rows", panelRect)->GetTransform();
        panel->Initialize();
        Platform::GameObject* menusObject = Platform::GameObject::Create("Menus");
        auto* menus = menusObject->AddComponent<MenuManager>();
        menus->currencyPanel = panel;
        main->menuManager = menus;
        drops = Platform::GameObject::Create("Drops")->AddComponent<CurrencyDropManager>();
        main->currencyDropManager = drops;

        // Notes the currency and amount of each earning in the order they arrive. Arguments of
        // another type make the cast give null and are passed over.
        earned = Bus().Register(EventTypes::CurrencyEarned, Events::Listener::Lambda(this, 1, [this](const EventArgs* a) {
            if (const auto* c = dynamic_cast<const Events::CurrencyArgs*>(a)) earnings.push_back({c->currencyId, c->changeAmount});
        }));
    }
    // The listener writes to `earnings`, which is declared after `earned` and so is destroyed
    // before it. Disconnecting here keeps the listener from outliving the vector.
    ~Drops() override { earned.Disconnect(); }

    // Inactive drops are included, so a drop that has gone back to its pool can still be examined.
    // Null if there is none; with several, the last one the search returns.
    CurrencyDropElementController* LastDrop() {
        CurrencyDropElementController* found = nullptr;
        for (auto* d : engine.Scenes().FindObjectsOfType<CurrencyDropElementController>(true)) found = d;
        return found;
    }
    // Steps 0.01 s frames until the first earning or `limit` seconds; the seconds it took (-1: none).
    float SecondsToFirstEarning(float limit) {
        // The check follows the step, so the time includes the frame in which the earning came.
        // Clear `earnings` first, or an old entry ends the wait after one frame.
        for (float t = 0; t < limit; t += 0.01f) {
            engine.Step(0.01f);
            if (!earnings.empty()) return t + 0.01f;
        }
        return -1;
    }

    Menu::CurrencyPanel* panel = nullptr;
    CurrencyDropManager* drops = nullptr;
    Platform::Connection earned;
    std::vector<std::pair<int, int>> earnings;
};

TEST_F(Drops, AFlyingDropEarnsAfterItsHopItsDelayAndItsFlightAndNotBefore) {
    struct Case {
        float jumpTime, delay;
        // The cases differ in hop, delay, currency and amount, so a mixed-up argument shows: the
        // waits before the flight are 0.5 + 1.0 = 1.5 s and 0.8 + 0.2 = 1.0 s.
        int currency, amount;
    } cases[] = {{0.5f, 1.0f, 0, 30}, {0.8f, 0.2f, 1, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.jumpTime);
        earnings.clear();
        // The wallet lives on from one case to the next, so balances are compared with the value
        // before the drop.
        const int before = Balance(c.currency);
        drops->CurrencyDropElement(CurrencyDropElement::Coin, {2, 3, 4}, 1.0f, c.amount, c.currency, true, c.delay, 2.0f,
                                   c.jumpTime);
        const float expected = c.jumpTime + c.delay + CurrencyDropManager::FlyTime;
        // One second of slack lets a late earning be reported with its time instead of as -1.
        const float took = SecondsToFirstEarning(expected + 1.0f);
        // Four frames of 0.01 s are allowed for the steps between hop, delay and flight. An
        // earning that comes too early fails as well.
        EXPECT_NEAR(took, expected, 0.04f);
        EXPECT_EQ(earnings, (std::vector<std::pair<int, int>>{{c.currency, c.amount}}));
        EXPECT_EQ(Balance(c.currency), before + c.amount);
        // The new balance is already stored, under the key "Currency0" or "Currency1", when the
        // earning is seen.
        EXPECT_EQ(Platform::PlayerPrefs::GetInt("Currency" + std::to_string(c.currency)), before + c.amount);
        // The row shows it at once; the drop and the icon have gone back to their pools.
        EXPECT_EQ(panel->Rows()[static_cast<size_t>(c.currency)]->Displayed(), before + c.amount);
        EXPECT_FALSE(LastDrop()->GetGameObject()->IsActiveSelf());
        EXPECT_EQ(pools->FindQueue(Pool::PoolID::Currency)->Count(), 1u);
    }
}

TEST_F(Drops, ADropWithoutFlightShowsPlusTheAmountByItsRowAndEarnsWhenItHasPopped) {
    drops->CurrencyDropElement(CurrencyDropElement::Dollar, {0, 2, 0}, 1.0f, 25, 1, false, 0.5f, 1.0f, 0.4f);
    // Two frames past the 0.9 s of hop and delay: late enough for the text to exist, too early for
    // its pop to have ended.
    Seconds(0.4f + 0.5f + 0.02f, 0.01f);  // landed and waited: the text is placed
    std::vector<CurrencyDropText*> texts = engine.Scenes().FindObjectsOfType<CurrencyDropText>();
    ASSERT_EQ(texts.size(), 1u);
    Platform::Transform* label = texts[0]->GetTransform();
    EXPECT_EQ(texts[0]->TargetText->text, "+25");
    EXPECT_EQ(label->GetParent(), panel->Rows()[1]->GetTransform());
    EXPECT_TRUE(earnings.empty());
    // The clock starts when the text has just been placed, so only the pop time is left to wait.
    const float took = SecondsToFirstEarning(1.0f);
    EXPECT_NEAR(took, CurrencyDropManager::TextPopTime, 0.04f);
    EXPECT_EQ(earnings, (std::vector<std::pair<int, int>>{{1, 25}}));
    EXPECT_NEAR(label->GetLocalScale().x, 0.75f, 0.01f);
    // Runs through the hold and the shrink with five frames to spare. The text object is switched
    // off, not destroyed, so `texts[0]` may still be read below.
    Seconds(CurrencyDropManager::TextHoldTime + CurrencyDropManager::TextShrinkTime + 0.05f, 0.01f);
    EXPECT_FALSE(texts[0]->GetGameObject()->IsActiveSelf());  // shrunk away, back to its pool
    // Still one entry: the end of the text does not earn a second time.
    EXPECT_EQ(earnings.size(), 1u);
}

TEST_F(Drops, ADropSwitchedOffBeforeItHandsOnEarnsNothing) {
    struct Case {
        const char* name;
        // With a hop of 0.5 s and a delay of 1.0 s, 0.2 s falls in the hop and 0.8 s in the delay,
        // which ends at 1.5 s.
        float offAt;
    } cases[] = {{"during the delay", 0.8f}, {"during the hop", 0.2f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        earnings.clear();
        drops->CurrencyDropElement(CurrencyDropElement::Coin, {0, 2, 0}, 1.0f, 10, 0, true, 1.0f, 1.0f, 0.5f);
        Seconds(c.offAt, 0.01f);
        LastDrop()->GetGameObject()->SetActive(false);
        // Runs far past the 1.5 s at which the flight would have begun, so a step left running
        // would show.
        Seconds(4.0f);
        EXPECT_TRUE(earnings.empty());
        EXPECT_EQ(Balance(0), 0);
    }
}

TEST_F(Drops, ADropStartedAgainWhileAnimatingHandsOnOnlyTheNewAmount) {
    drops->CurrencyDropElement(CurrencyDropElement::Coin, {0, 2, 0}, 1.0f, 5, 0, false, 0.3f, 1.0f, 0.5f);
    Seconds(0.2f, 0.01f);
    CurrencyDropElementController* drop = LastDrop();
    // Restarts the same controller 0.2 s into its 0.5 s hop. The arguments are ordered differently
    // from the manager's call: here the delay comes straight after the amount, and the currency
    // after the flight flag.
    drop->GetCurrencyDropElement(CurrencyDropElement::Diamond, {1, 2, 1}, 1.0f, 7, 0.3f, false, 0, 1.0f, 0.5f);
    Seconds(3.0f);
    // If the first run had gone on, {0, 5} would be listed too; three seconds are enough for both.
    EXPECT_EQ(earnings, (std::vector<std::pair<int, int>>{{0, 7}}));
}

TEST_F(Drops, ADropShowsItsLookAndLandsOnTheGroundNearItsStart) {
    const CurrencyDropElement looks[] = {CurrencyDropElement::Dollar, CurrencyDropElement::Diamond, CurrencyDropElement::Coin};
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        const CurrencyDropElement look = looks[i % 3];
        // Starts spread over x from -15 to 14 and z from 0 to 58, so landing near the start cannot
        // be mistaken for landing near the origin.
        const Vector3 start(static_cast<float>(i) - 15.0f, 3.0f, 2.0f * static_cast<float>(i));
        // The delay of 5 s keeps the drop lying on the ground while it is examined.
        drops->CurrencyDropElement(look, start, 1.0f, 1, 0, true, 5.0f, 2.0f, 0.3f);
        CurrencyDropElementController* drop = LastDrop();
        // The value of the look is the index into `dropElements`, and exactly that one object is
        // on.
        for (size_t k = 0; k < 3; ++k) EXPECT_EQ(drop->dropElements[k]->IsActiveSelf(), k == static_cast<size_t>(look));
        const float yaw = drop->GetTransform()->GetEulerAngles().y;
        EXPECT_GE(yaw, -0.01f);
        EXPECT_LE(yaw, 170.01f);
        // Just past the hop of 0.3 s.
        Seconds(0.35f, 0.01f);
        const Vector3 at = drop->GetTransform()->GetPosition();
        // The start is 3 above the ground, so the height comes from the landing and not from the
        // start. Sideways the drop may stray up to 1.5 on each axis; the small extra allows for
        // float rounding.
        EXPECT_NEAR(at.y, 0.0f, 1e-4f);
        EXPECT_LE(std::fabs(at.x - start.x), 1.5f + 1e-4f);
        EXPECT_LE(std::fabs(at.z - start.z), 1.5f + 1e-4f);
        EXPECT_FLOAT_EQ(drop->GetTransform()->GetLocalScale().x, 1.0f);  // popped in
        drop->GetGameObject()->SetActive(false);
    }
}

}  // namespace
