#pragma once
#include <string>
#include <string_view>

namespace Platform {
template <class T>
class TypeBuilder;
}
namespace Zo::Managers::Events {
class EventArgs;
}

namespace Zo::Managers::Currencies {

// Wallet and score arithmetic: a + b kept inside 0 .. the int maximum, so no amount wraps and none
// goes below zero, whatever is added.
int ClampedSum(int a, int b);

// An amount kept under `key` in the stored preferences, 0 when absent. A value no amount can be
// (negative, a fraction, text) is logged and read as the nearest sound amount: a negative one as
// 0, a fraction rounded down and kept inside the int range, text as 0.
int ReadStoredAmount(std::string_view key);

// One currency of the wallet: its balance in memory, copied to the store on every change under
// "Currency<id>".
class Currency {
public:
    using Reflected = void;
    static void Reflect(Platform::TypeBuilder<Currency>& t);

    std::string currencyImage;  // the icon's sprite key in the asset manager
    std::string currencySign;   // shown straight after the amount, no space between
    int currencyAmount = 0;
    // A per-level currency: zeroed after every level load and never read back from the store.
    bool resetOnLevelChange = false;

    // cId is the currency's index in the wallet. A stored currency reads its balance here; a
    // per-level one keeps its authored amount until the first level has loaded.
    void Initialize(int cId);
    void Earn(int earningsAmount);
    void Spend(int spentAmount);
    void Reset(const Events::EventArgs* args);
    void SetPref() const;
    int CurrencyId() const { return currencyId; }
    // "Currency" followed by the id in decimal.
    std::string PrefKey() const;

private:
    int currencyId = 0;
};

}  // namespace Zo::Managers::Currencies
