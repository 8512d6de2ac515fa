/*
 * Routes the bus's currency events to the wallet entry they name. Initialize registers the two
 * handlers and gives each currency its index as id; after that, EarnMoney and SpendMoney both use
 * Target to check the event and find the currency, which then clamps and stores its own balance. A
 * malformed event is logged and changes nothing.
 */
#include "core/economy/CurrencyManager.h"

#include <string>

#include "core/events/EventArgs.h"
#include "core/events/EventManager.h"
#include "core/events/Listener.h"
#include "core/managers/MainManager.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"

namespace Zo::Managers {

using Events::EventTypes;
using Events::Listener;

void CurrencyManager::Reflect(Platform::TypeBuilder<CurrencyManager>& t) {
    t.Field("currencies", &CurrencyManager::currencies);
}

void CurrencyManager::Initialize() {
    if (EventManager* bus = MainManager::Events()) {
        bus->Register(EventTypes::CurrencyEarned, Listener::Make(this, &CurrencyManager::EarnMoney));
        bus->Register(EventTypes::CurrencySpent, Listener::Make(this, &CurrencyManager::SpendMoney));
    }
    if (currencies.empty()) Platform::Log("CurrencyManager: no currencies are authored; nothing can be earned or bought");
    // The index becomes part of the store key, so reordering the authored list makes a currency
    // read another one's balance. Per-level currencies also register a listener on their own
    // address here, so the list must not grow or shrink afterwards.
    for (size_t i = 0; i < currencies.size(); ++i) currencies[i].Initialize(static_cast<int>(i));
}

Currencies::Currency* CurrencyManager::GetCurrency(int currencyId) {
    if (currencyId < 0 || static_cast<size_t>(currencyId) >= currencies.size()) return nullptr;
    return &currencies[static_cast<size_t>(currencyId)];
}

// An empty result tells an unknown id apart from a currency whose balance is 0.
std::optional<int> CurrencyManager::Balance(int currencyId) const {
    if (currencyId < 0 || static_cast<size_t>(currencyId) >= currencies.size()) return std::nullopt;
    return currencies[static_cast<size_t>(currencyId)].currencyAmount;
}

Currencies::Currency* CurrencyManager::Target(const Events::EventArgs* args, const char* handler, int& amount) {
    // A dynamic_cast of null gives null, so an event without arguments and one with the wrong kind
    // take the same path.
    const auto* change = dynamic_cast<const Events::CurrencyArgs*>(args);
    if (!change) {
        Platform::Log(std::string("CurrencyManager.") + handler + ": the event carries no currency change; ignored");
        return nullptr;
    }
    Currencies::Currency* currency = GetCurrency(change->currencyId);
    if (!currency)
        Platform::Log(std::string("CurrencyManager.") + handler + ": there is no currency " +
                      std::to_string(change->currencyId) + "; ignored");
    // Written even when no currency was found; the callers use it only with a non-null result.
    amount = change->changeAmount;
    return currency;
}

void CurrencyManager::EarnMoney(const Events::EventArgs* args) {
    int amount = 0;
    if (Currencies::Currency* currency = Target(args, "EarnMoney", amount)) currency->Earn(amount);
}

void CurrencyManager::SpendMoney(const Events::EventArgs* args) {
    int amount = 0;
    // The event carries the price as a positive number: 30 from a balance of 100 leaves 70. From a
    // balance of 20 it leaves 0 and is not refused, so whoever raises the event must check the
    // balance first.
    if (Currencies::Currency* currency = Target(args, "SpendMoney", amount)) currency->Spend(amount);
}

}  // namespace Zo::Managers
