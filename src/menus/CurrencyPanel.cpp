/*
 * Builds the wallet's rows and keeps their amounts in step with it. The panel makes its rows once,
 * in the order of the wallet's currencies, and from then on uses a currency id as the row's index.
 * Earn and spend events make it read the new balance and pass it to the row, which either jumps to
 * it or counts towards it in a routine. A row has one such routine at a time, and both ways of
 * setting an amount stop the old one first.
 */
#include "menus/CurrencyPanel.h"

#include <algorithm>
#include <string>

#include "core/assets/AssetManager.h"
#include "core/economy/CurrencyManager.h"
#include "core/events/EventArgs.h"
#include "core/events/EventManager.h"
#include "core/events/Listener.h"
#include "core/managers/MainManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Instantiate.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/Routine.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

namespace Zo::Managers::Menu {

using Events::EventArgs;
using Events::EventTypes;
using Events::Listener;

// ----- one row

void CurrencyUI::Reflect(Platform::TypeBuilder<CurrencyUI>& t) {
    t.Field("currencyAmountText", &CurrencyUI::currencyAmountText)
        .Field("currencyImage", &CurrencyUI::currencyImage)
        .Field("flyCurrencyTargetTransform", &CurrencyUI::flyCurrencyTargetTransform)
        .Field("punch", &CurrencyUI::punch)
        .Field("punchDuration", &CurrencyUI::punchDuration)
        .Field("vibrato", &CurrencyUI::vibrato)
        .Field("punchAnimationParent", &CurrencyUI::punchAnimationParent);
}

// The sign is stored before SetCurrency, which writes it behind the digits. A new row stands at 0,
// so a starting amount other than 0 sets off a punch, while 0 just writes the text. Without an
// icon the image keeps the sprite it has.
void CurrencyUI::Initialize(Platform::Sprite* icon, std::string sign, int amount) {
    if (currencyImage && icon) currencyImage->sprite = icon;
    currencySign = std::move(sign);
    SetCurrency(amount);
}

void CurrencyUI::Show(int amount) {
    // Plain digits straight followed by the sign: "1250$", no separators, no space.
    if (currencyAmountText) currencyAmountText->text = std::to_string(amount) + currencySign;
}

void CurrencyUI::SetCurrency(int nextAmount) {
    if (incrementRoutine.IsConnected()) incrementRoutine.Disconnect();
    incrementRoutine = {};
    // Compared with the amount on show, not with an earlier target: a count towards 200 stopped at
    // 162 still punches when 200 is set. Setting the amount already shown rewrites the text
    // without a punch.
    if (nextAmount != currencyAmount) PunchAnimation();
    currencyAmount = nextAmount;
    Show(currencyAmount);
}

// Punches even if the amount is unchanged. The count goes on from wherever a stopped one left the
// row: stopped at 162 and now sent to 250, it runs from 162 and does not jump back.
void CurrencyUI::SetCurrencyIncremental(int nextAmount) {
    if (incrementRoutine.IsConnected()) incrementRoutine.Disconnect();
    PunchAnimation();
    incrementRoutine = StartRoutine(MoneyChangeRoutine(nextAmount));
}

Platform::Routine CurrencyUI::MoneyChangeRoutine(int nextAmount) {
    // Each step closes the fraction t of what is left, so the count starts slowly and lands in
    // about half a second of game time; a paused game (time scale 0) holds it where it is.
    float t = 0;
    while (true) {
        // currencyAmount is both the number shown and the start of the next step. From 100 to 200
        // with frames of 0.125 seconds, t goes 0, 0.25, 0.5, 0.75 and the row shows 100, 125, 162,
        // 190; then t reaches 1 and the loop ends. The cast drops fractions, so the exact amount
        // comes from the SetCurrency after the loop.
        const float moved = static_cast<float>(currencyAmount) +
                            std::clamp(t, 0.0f, 1.0f) * static_cast<float>(nextAmount - currencyAmount);
        currencyAmount = static_cast<int>(moved);
        Show(currencyAmount);
        t += 2.0f * Platform::Time::DeltaTime();
        co_await Platform::NextFrame{};
        if (t >= 1.0f) break;
    }
    // SetCurrency ends this routine's connection; the landing is the last thing it does.
    incrementRoutine = {};
    SetCurrency(nextAmount);
}

// Counted before the parent is tested, so punches also rises on a row with nothing to animate. The
// old punch is completed first; a new one begun in mid-swing would take a stretched scale as its
// start.
void CurrencyUI::PunchAnimation() {
    ++punches;
    punchTween.Kill(true);
    if (!punchAnimationParent) return;
    Platform::Ref<Platform::Transform> target = punchAnimationParent;
    punchTween = Platform::Tweens().Punch(
        [target] { return target ? target->GetLocalScale() : Platform::Vector3::one(); },
        [target](Platform::Vector3 s) {
            if (target) target->SetLocalScale(s);
        },
        Platform::Vector3(punch, punch, punch), punchDuration, vibrato, 1.0f);
}

// ----- the panel

void CurrencyPanel::Reflect(Platform::TypeBuilder<CurrencyPanel>& t) {
    t.Base<PanelManager>();
    t.Field("currencyParent", &CurrencyPanel::currencyParent);
}

// The listeners are registered before the wallet and the template are looked up, so the panel
// still appears and disappears with the level when it has no rows.
void CurrencyPanel::Initialize() {
    PanelManager::Initialize();
    MainManager* main = MainManager::Instance();
    if (EventManager* bus = main ? main->GetEventManager() : nullptr) {
        bus->Register(EventTypes::LevelSuccess, Listener::Make(this, &CurrencyPanel::LevelSuccess));
        bus->Register(EventTypes::CurrencySpent, Listener::Make(this, &CurrencyPanel::UpdateMoney));
        bus->Register(EventTypes::CurrencyEarned, Listener::Make(this, &CurrencyPanel::UpdateMoney));
        bus->Register(EventTypes::LevelLoaded, Listener::Make(this, &CurrencyPanel::OnLevelLoaded));
    }
    CurrencyManager* wallet = main ? main->GetCurrencyManager() : nullptr;
    AssetManager* assets = main ? main->GetAssetManager() : nullptr;
    Platform::TemplateRef row = assets ? assets->GetTemplate("CurrencyUI") : Platform::TemplateRef{};
    if (!wallet) return;
    if (!row) {
        Platform::Log("CurrencyPanel: no \"CurrencyUI\" template in the asset manager; the wallet is not shown");
        return;
    }
    Platform::Transform* parent = currencyParent ? currencyParent.Get() : GetTransform();
    for (Currencies::Currency& currency : wallet->currencies) {
        Platform::GameObject* go = Platform::Instantiate(row.Get(), parent->GetPosition(), parent->GetRotation());
        auto* ui = go ? go->GetComponent<CurrencyUI>() : nullptr;
        if (!ui) {
            Platform::Log("CurrencyPanel: the \"CurrencyUI\" template has no CurrencyUI on its root");
            // Stops instead of skipping to the next currency, so the rows already made keep their
            // index equal to the currency's place in the wallet.
            return;
        }
        currencyPanels.push_back(ui);
        go->GetTransform()->SetParent(parent, true);
        auto* icon = dynamic_cast<Platform::Sprite*>(assets->GetSprite(currency.currencyImage));
        ui->Initialize(icon, currency.currencySign, currency.currencyAmount);
    }
}

void CurrencyPanel::LevelSuccess(const EventArgs*) { Disappear(); }

// The event says which currency changed and whether to count; the amount itself is read from the
// wallet, so the row heads for the true balance even if several changes come close together.
// Arguments of another type, an unknown id or an id without a row are ignored.
void CurrencyPanel::UpdateMoney(const EventArgs* args) {
    const auto* change = dynamic_cast<const Events::CurrencyArgs*>(args);
    MainManager* main = MainManager::Instance();
    CurrencyManager* wallet = main ? main->GetCurrencyManager() : nullptr;
    if (!change || !wallet) return;
    const std::optional<int> balance = wallet->Balance(change->currencyId);
    if (!balance || change->currencyId < 0 || static_cast<size_t>(change->currencyId) >= currencyPanels.size()) return;
    CurrencyUI* ui = currencyPanels[static_cast<size_t>(change->currencyId)];
    if (change->addIncrementally) ui->SetCurrencyIncremental(*balance);
    else ui->SetCurrency(*balance);
}

void CurrencyPanel::OnLevelLoaded(const EventArgs*) {
    MainManager* main = MainManager::Instance();
    CurrencyManager* wallet = main ? main->GetCurrencyManager() : nullptr;
    // Goes through the rows, not the currencies, so each index is sure to have a row. SetCurrency
    // also ends a count left over from the last level before the panel appears.
    for (size_t i = 0; i < currencyPanels.size(); ++i) {
        const std::optional<int> balance = wallet ? wallet->Balance(static_cast<int>(i)) : std::nullopt;
        if (balance) currencyPanels[i]->SetCurrency(*balance);
    }
    Appear(nullptr);
}

}  // namespace Zo::Managers::Menu
