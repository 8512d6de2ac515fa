#pragma once
#include <string>

#include "platform/core/DataAsset.h"
#include "platform/ui/Sprite.h"

namespace Platform {
template <class T>
class TypeBuilder;
}

namespace Game::Shop {

// One car for sale: its name (which is also the stem of its owned mark in the stored
// preferences), its price in the main money and its icon. Whether it is owned is read from the
// store at start-up and kept for the run; ownership is never taken back.
class ShopItemData : public Platform::DataAsset {
public:
    static void Reflect(Platform::TypeBuilder<ShopItemData>& t);

    // "<itemName>Boughted": present means owned, whatever value it holds.
    std::string OwnedKey() const { return itemName + "Boughted"; }
    // Owned if the store has the mark, or the car is given from the start (setBoughted, or
    // `ownedFromStart`: the first car, which the player must always have to drive).
    void Initialize(bool ownedFromStart = false);
    // Spends the price of the main money and stores the owned mark. False, with nothing changed,
    // when the car is owned already or the wallet holds less than the price.
    bool Buy();

    std::string itemName;
    int price = 0;
    Platform::AssetRef<Platform::Sprite> itemIcon;
    bool setBoughted = false;

    bool boughted = false;  // run-time
};

}  // namespace Game::Shop
