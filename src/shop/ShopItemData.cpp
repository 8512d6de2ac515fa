#include "shop/ShopItemData.h"

#include <limits>
#include <optional>

#include "core/economy/CurrencyManager.h"
#include "core/events/EventRunner.h"
#include "core/managers/MainManager.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/prefs/PlayerPrefs.h"

namespace Game::Shop {

namespace {
constexpr int MainMoney = 0;
}

void ShopItemData::Reflect(Platform::TypeBuilder<ShopItemData>& t) {
    t.Field("itemName", &ShopItemData::itemName)
        // A negative price would be a gift the wallet cannot pay out; the content is refused.
        .Field("price", &ShopItemData::price, 0, std::numeric_limits<int>::max())
        .Field("itemIcon", &ShopItemData::itemIcon)
        .Field("setBoughted", &ShopItemData::setBoughted);
}

void ShopItemData::Initialize(bool ownedFromStart) {
    if (itemName.empty()) Platform::Log("ShopItemData: a car has no name; its owned mark is stored as \"Boughted\"");
    // A car given from the start needs no mark in the store: the flag gives it on every run, and a
    // mark would only be one more value to keep.
    boughted = setBoughted || ownedFromStart || Platform::PlayerPrefs::HasKey(OwnedKey());
}

bool ShopItemData::Buy() {
    if (boughted) return false;
    // The balance is read right before spending, so a purchase never takes more than is there.
    const Zo::Managers::MainManager* main = Zo::Managers::MainManager::Instance();
    const Zo::Managers::CurrencyManager* wallet = main ? main->GetCurrencyManager() : nullptr;
    const std::optional<int> balance = wallet ? wallet->Balance(MainMoney) : std::nullopt;
    if (!balance || *balance < price) return false;
    if (!Zo::Managers::Events::EventRunner::SpendCurrency(MainMoney, price, true)) return false;
    Platform::PlayerPrefs::SetInt(OwnedKey(), 1);
    boughted = true;
    return true;
}

}  // namespace Game::Shop
