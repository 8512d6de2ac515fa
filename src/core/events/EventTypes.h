#pragma once

namespace Zo::Managers::Events {

// Kinds of event on the bus. The values are stored in content (ZoEventRaiser, camera states),
// so they never change.
enum class EventTypes : int {
    LevelStart = 0,
    LevelFail = 1,
    LevelSuccess = 2,
    LevelFinish = 3,
    LevelRestart = 4,
    LoadSceneStart = 5,
    LoadSceneFinish = 6,
    ProgressChange = 7,
    VibrationChange = 8,
    CurrencyEarned = 9,
    CurrencySpent = 10,
    BoughtItem = 11,
    LevelLoaded = 12,
    OnStationary = 13,
    OnHoldStart = 14,
    OnHoldFinish = 15,
    OnPause = 16,
    OnResume = 17,
    OnRestartClick = 18,
    OnSelectCar = 19,
    EarnScore = 20,
    EarnMoney = 21,
    SuccessPark = 22,
    ResetCar = 23,
};

inline constexpr int EventTypeCount = 24;

// "LevelStart", ...; "" for a value outside the enumeration.
const char* EventTypeName(EventTypes type);

}  // namespace Zo::Managers::Events
