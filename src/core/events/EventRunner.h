#pragma once
#include "core/events/EventArgs.h"

namespace Zo::Managers {
class EventManager;
}

namespace Zo::Managers::Events {

// Raises the common events with the right records on the main manager's bus. Each call does
// nothing when the main manager has no bus.
class EventRunner {
public:
    // IntArgs with the stored "Level" (0 when absent).
    static void LevelStart();
    static void LevelFail();
    static void LevelSuccess();
    static void LevelRestart();
    static void LevelFinish();
    static void ChangeVibMode(bool vibModeOn);
    static void EarnCurrency(int currencyId, int amount, bool addIncrementally);
    // Raises CurrencySpent and returns true when the main manager's wallet holds the currency and
    // its balance covers the amount (equal is enough); otherwise returns false and raises nothing.
    // A negative amount is no price and is refused. The deduction is the currency manager's.
    static bool SpendCurrency(int currencyId, int amount, bool incremental);
    static void LoadSceneStart(bool levelFinish);
    static void LoadSceneFinish();
    // The stationary channel, without a table lookup.
    static void Stationary(const Vector3Args& args);
    static void HoldStart(const Vector3Args& args);
    static void HoldFinish(const Vector3Args& args);

private:
    static EventManager* Bus();
};

}  // namespace Zo::Managers::Events
