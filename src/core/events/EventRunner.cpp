/*
 * Packs the arguments of the common game events into records and hands them to the main manager's
 * bus. The records made here are locals passed by address, which works because a raise runs its
 * listeners before it returns; a listener that needs the values later must copy them.
 * SpendCurrency also asks the wallet before it raises.
 */
#include "core/events/EventRunner.h"

#include <optional>

#include "core/events/EventManager.h"
#include "core/assets/SDKManager.h"
#include "core/economy/CurrencyManager.h"
#include "core/game/LevelProgress.h"
#include "core/managers/MainManager.h"
#include "core/pool/PoolingManager.h"

namespace Zo::Managers::Events {

namespace {
void Raise(EventManager* bus, EventTypes type, const EventArgs* args = nullptr) {
    if (bus) bus->InvokeEvent(type, args);
}
}  // namespace

EventManager* EventRunner::Bus() { return MainManager::Events(); }

void EventRunner::LevelStart() {
    const IntArgs args(Game::CompletedLevels());
    Raise(Bus(), EventTypes::LevelStart, &args);
}
void EventRunner::LevelFail() { Raise(Bus(), EventTypes::LevelFail); }
void EventRunner::LevelSuccess() { Raise(Bus(), EventTypes::LevelSuccess); }
void EventRunner::LevelRestart() { Raise(Bus(), EventTypes::LevelRestart); }
void EventRunner::LevelFinish() { Raise(Bus(), EventTypes::LevelFinish); }

void EventRunner::ChangeVibMode(bool vibModeOn) {
    const BoolArgs args(vibModeOn);
    Raise(Bus(), EventTypes::VibrationChange, &args);
}

void EventRunner::EarnCurrency(int currencyId, int amount, bool addIncrementally) {
    const CurrencyArgs args(currencyId, amount, addIncrementally);
    Raise(Bus(), EventTypes::CurrencyEarned, &args);
}

bool EventRunner::SpendCurrency(int currencyId, int amount, bool incremental) {
    // Checked first because a negative amount would pass the balance test: a balance of 0 is not
    // less than -5.
    if (amount < 0) return false;
    const MainManager* main = MainManager::Instance();
    const CurrencyManager* wallet = main ? main->GetCurrencyManager() : nullptr;
    const std::optional<int> balance = wallet ? wallet->Balance(currencyId) : std::nullopt;
    // A missing manager, wallet or currency leaves the balance empty and refuses the spend, as 50
    // held against a price of 51 does.
    if (!balance || *balance < amount) return false;
    const CurrencyArgs args(currencyId, amount, incremental);
    Raise(Bus(), EventTypes::CurrencySpent, &args);
    return true;
}

void EventRunner::LoadSceneStart(bool levelFinish) {
    const BoolArgs args(levelFinish);
    Raise(Bus(), EventTypes::LoadSceneStart, &args);
}
void EventRunner::LoadSceneFinish() { Raise(Bus(), EventTypes::LoadSceneFinish); }

void EventRunner::Stationary(const Vector3Args& args) {
    // Reaches the listeners of RegisterOnStationary, which InvokeEvent with OnStationary would not
    // run.
    if (EventManager* bus = Bus()) bus->RunOnStationary(args);
}
void EventRunner::HoldStart(const Vector3Args& args) { Raise(Bus(), EventTypes::OnHoldStart, &args); }
void EventRunner::HoldFinish(const Vector3Args& args) { Raise(Bus(), EventTypes::OnHoldFinish, &args); }

}  // namespace Zo::Managers::Events
