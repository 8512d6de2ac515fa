#pragma once
#include "platform/core/Component.h"
#include "platform/core/DataAsset.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "shop/ShopItemData.h"

namespace Platform {
template <class T>
class TypeBuilder;
}

namespace Game {
class ShopPanel;
}

namespace Game::Shop {

// One car's card in the shop: icon, name, price, and either a buy button (for sale) or a use
// button (owned). The outline around the card marks the selected car; it grows and shrinks.
class ShopButton : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<ShopButton>& t);

    // The car index is the card's place in the shop panel's list.
    void Initialize(int index);
    // The card's own controls.
    void ShowCar();
    void Use();
    void Buy();

    void SetSelection(bool selected);
    void SetOutline(float size, float duration, Platform::Ease ease);

    // Looked up in the asset manager on every read (none when the key is absent).
    static Platform::Sprite* BoughtedBgSprite();
    static Platform::Sprite* BuyBgSprite();
    ShopItemData* ItemData() const { return shopItemData.Get(); }
    int ItemIndex() const { return index; }
    bool Owned() const { return shopItemData && shopItemData->boughted; }

    Platform::AssetRef<ShopItemData> shopItemData;
    Platform::Ref<Platform::Image> buttonImage;
    Platform::Ref<Platform::Image> iconImage;
    Platform::Ref<Platform::GameObject> useButton;
    Platform::Ref<Platform::Transform> usedOutline;
    Platform::Ref<Platform::GameObject> buyButton;
    Platform::Ref<Platform::Text> titleText;
    Platform::Ref<Platform::Text> priceText;
    float outlineSizeUpDuration = 1;
    float outlineSizeDownDuration = 1;
    Platform::Ease outlineSizeUpEase = Platform::Ease::OutBack;
    Platform::Ease outlineSizeDownEase = Platform::Ease::InBack;

private:
    // The shop panel the card sits in, or none.
    ShopPanel* Panel() const;
    void ShowStatus();

    Platform::Tween outlineTween;
    int index = 0;
};

}  // namespace Game::Shop
