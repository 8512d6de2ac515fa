#pragma once
#include <optional>
#include <vector>

#include "core/economy/Currency.h"
#include "platform/core/DataAsset.h"

namespace Zo::Managers {

// The player's wallet: the authored currencies, id = index (0 is the main money). Changed only
// through the bus (CurrencyEarned, CurrencySpent), which the event runner raises.
class CurrencyManager : public Platform::DataAsset {
public:
    static void Reflect(Platform::TypeBuilder<CurrencyManager>& t);

    std::vector<Currencies::Currency> currencies;

    // Once, at start-up, before anything that shows a balance registers: EarnMoney on
    // CurrencyEarned, SpendMoney on CurrencySpent, then every currency with its index.
    void Initialize();
    // Both take a CurrencyArgs; the change applies at once (addIncrementally is for the display).
    void EarnMoney(const Events::EventArgs* args);
    void SpendMoney(const Events::EventArgs* args);

    // None for an id outside the wallet.
    Currencies::Currency* GetCurrency(int currencyId);
    std::optional<int> Balance(int currencyId) const;

private:
    // The currency the event names, or none (logged).
    Currencies::Currency* Target(const Events::EventArgs* args, const char* handler, int& amount);
};

}  // namespace Zo::Managers
