/*
 * Binds five shop types to their reflected names: the item data is registered as an asset, while
 * the card, the panel, its opener and the showroom are registered as components.
 */
#include "shop/ShopTypes.h"

#include "platform/core/Reflection.h"
#include "shop/CarShopShowroom.h"
#include "shop/ShopButton.h"
#include "shop/ShopItemData.h"
#include "shop/ShopPanel.h"

namespace Game {

void RegisterShopTypes() {
    using Platform::RegisterAsset;
    using Platform::RegisterComponent;
    RegisterAsset<Shop::ShopItemData>("Game.Shop.ShopItemData");
    RegisterComponent<Shop::ShopButton>("Game.Shop.ShopButton");
    RegisterComponent<ShopPanel>("Game.ShopPanel");
    RegisterComponent<ShopOpenButton>("Game.ShopOpenButton");
    RegisterComponent<CarShopShowroom>("Game.CarShopShowroom");
}

}  // namespace Game
