/*
 * Keeps one balance in memory and in the stored preferences, with arithmetic that cannot leave the
 * range 0 to the int maximum. Initialize fixes the id, and with it the store key, so it must come
 * before any change to the balance. Earn and Spend both go through ClampedSum and then write the
 * store. The two free functions also serve the score.
 */
#include "core/economy/Currency.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "core/events/EventManager.h"
#include "core/events/Listener.h"
#include "core/managers/MainManager.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PrefsStore.h"

namespace Zo::Managers::Currencies {

namespace {
constexpr int Most = std::numeric_limits<int>::max();

void LogDamaged(std::string_view key, const std::string& found, int readAs) {
    Platform::Log("stored \"" + std::string(key) + "\" holds " + found + ", which is no amount; read as " +
                  std::to_string(readAs));
}
}  // namespace

int ClampedSum(int a, int b) {
    // The sum is taken in 64 bits, where two ints cannot overflow, and only then clamped: 5 + (-8)
    // gives 0, and the int maximum + 1 stays at the maximum.
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    if (sum < 0) return 0;
    if (sum > Most) return Most;
    return static_cast<int>(sum);
}

int ReadStoredAmount(std::string_view key) {
    const Platform::PrefsStore* store = Platform::PlayerPrefs::GetStore();
    if (!store || !store->HasKey(key)) return 0;
    // Two different defaults tell an int apart from a value of another kind.
    const int asInt = store->GetInt(key, 0);
    // Equal answers mean the stored value was used and neither default. A stored 0 gives 0 and 0;
    // text would give 0 and -1.
    if (asInt == store->GetInt(key, -1)) {
        if (asInt >= 0) return asInt;
        LogDamaged(key, std::to_string(asInt), 0);
        return 0;
    }
    // NaN serves as the "no float here" mark, so a stored NaN ends up with text in the last case.
    const float asFloat = store->GetFloat(key, std::numeric_limits<float>::quiet_NaN());
    if (!std::isnan(asFloat)) {
        int readAs = 0;
        // As a float the int maximum rounds up to 2147483648, so >= catches the values whose cast
        // to int would overflow. Below that the cast drops the fraction: 12.7 becomes 12, and -3.5
        // stays at 0.
        if (asFloat >= static_cast<float>(Most)) readAs = Most;
        else if (asFloat > 0) readAs = static_cast<int>(asFloat);
        LogDamaged(key, "the fraction " + std::to_string(asFloat), readAs);
        return readAs;
    }
    LogDamaged(key, "text or not a number", 0);
    return 0;
}

void Currency::Reflect(Platform::TypeBuilder<Currency>& t) {
    t.Field("currencyImage", &Currency::currencyImage)
        .Field("currencySign", &Currency::currencySign)
        // An authored balance below zero would be a debt the game never gives.
        .Field("currencyAmount", &Currency::currencyAmount, 0, Most)
        .Field("resetOnLevelChange", &Currency::resetOnLevelChange);
}

void Currency::Initialize(int cId) {
    currencyId = cId;
    if (resetOnLevelChange) {
        if (EventManager* bus = MainManager::Events())
            bus->Register(Events::EventTypes::LevelLoaded, Events::Listener::Make(this, &Currency::Reset));
        return;
    }
    // The stored amount replaces the authored one, also when the key is absent and it reads as 0.
    currencyAmount = ReadStoredAmount(PrefKey());
}

void Currency::Earn(int earningsAmount) {
    currencyAmount = ClampedSum(currencyAmount, earningsAmount);
    SetPref();
}

void Currency::Spend(int spentAmount) {
    // The int minimum has no int negation; spending it adds more than any wallet holds.
    const int add = spentAmount == std::numeric_limits<int>::min() ? Most : -spentAmount;
    currencyAmount = ClampedSum(currencyAmount, add);
    SetPref();
}

void Currency::Reset(const Events::EventArgs*) {
    // The store is zeroed too, so it agrees with the balance in memory.
    Platform::PlayerPrefs::SetInt(PrefKey(), 0);
    currencyAmount = 0;
}

void Currency::SetPref() const { Platform::PlayerPrefs::SetInt(PrefKey(), currencyAmount); }

std::string Currency::PrefKey() const { return "Currency" + std::to_string(currencyId); }

}  // namespace Zo::Managers::Currencies
