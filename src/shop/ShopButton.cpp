/*
 * Fills a shop card from its item data and turns its controls into calls on the shop panel, the
 * item and the showroom. Initialize has to run first: it sets the index that the other calls pass
 * on, and has the item work out whether it is owned. A purchase is decided by the item, then shown
 * on the card, then selected through the panel. The panel in turn calls SetSelection to move the
 * outline.
 */
#include "shop/ShopButton.h"

#include <string>
#include <string_view>

#include "core/assets/AssetManager.h"
#include "core/managers/MainManager.h"
#include "platform/core/Reflection.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/tween/TweenManager.h"
#include "shop/CarShopShowroom.h"
#include "shop/ShopPanel.h"

namespace Game::Shop {

void ShopButton::Reflect(Platform::TypeBuilder<ShopButton>& t) {
    t.Field("shopItemData", &ShopButton::shopItemData)
        .Field("buttonImage", &ShopButton::buttonImage)
        .Field("iconImage", &ShopButton::iconImage)
        .Field("useButton", &ShopButton::useButton)
        .Field("usedOutline", &ShopButton::usedOutline)
        .Field("buyButton", &ShopButton::buyButton)
        .Field("titleText", &ShopButton::titleText)
        .Field("priceText", &ShopButton::priceText)
        .Field("outlineSizeUpDuration", &ShopButton::outlineSizeUpDuration)
        .Field("outlineSizeDownDuration", &ShopButton::outlineSizeDownDuration)
        .Field("outlineSizeUpEase", &ShopButton::outlineSizeUpEase)
        .Field("outlineSizeDownEase", &ShopButton::outlineSizeDownEase);
    t.Method("ShowCar", &ShopButton::ShowCar).Method("Use", &ShopButton::Use).Method("Buy", &ShopButton::Buy);
}

namespace {
Platform::Sprite* AssetSprite(std::string_view key) {
    const Zo::Managers::MainManager* main = Zo::Managers::MainManager::Instance();
    const Zo::Managers::AssetManager* assets = main ? main->GetAssetManager() : nullptr;
    // Null also when the asset under the key is not a Sprite.
    return assets ? dynamic_cast<Platform::Sprite*>(assets->GetSprite(key)) : nullptr;
}
}  // namespace

Platform::Sprite* ShopButton::BoughtedBgSprite() { return AssetSprite("ShopBoughtedBg"); }
Platform::Sprite* ShopButton::BuyBgSprite() { return AssetSprite("ShopBuyBg"); }

ShopPanel* ShopButton::Panel() const { return GetGameObject()->GetComponentInParent<ShopPanel>(); }

void ShopButton::Initialize(int itemIndex) {
    index = itemIndex;
    ShopItemData* item = shopItemData.Get();
    // The first car is the one every player starts with.
    if (item) item->Initialize(index == 0);
    if (iconImage && item) iconImage->sprite = item->itemIcon;
    if (titleText) titleText->text = item ? item->itemName : std::string();
    // Each outline starts at nothing, so no card looks selected until the panel calls
    // SetSelection.
    if (usedOutline) usedOutline->SetLocalScale(Platform::Vector3::zero());
    // Has to follow item->Initialize above, which sets the ownership this reads.
    ShowStatus();
    if (priceText) priceText->text = item ? std::to_string(item->price) : std::string();
}

void ShopButton::ShowStatus() {
    // Ownership drives all three settings, so the use button and the buy button are not on
    // together. A card without item data counts as not owned.
    const bool owned = Owned();
    if (buttonImage) buttonImage->sprite = owned ? BoughtedBgSprite() : BuyBgSprite();
    if (useButton) useButton->SetActive(owned);
    if (buyButton) buyButton->SetActive(!owned);
}

void ShopButton::ShowCar() {
    if (ShopPanel* panel = Panel()) panel->ShowCar(index);
}

void ShopButton::Use() {
    ShowCar();
    // The panel refuses a car that is not owned, so Use on such a card only shows it.
    if (ShopPanel* panel = Panel()) panel->SelectCar(index);
}

void ShopButton::Buy() {
    // Any refusal, such as too little money, leaves the card, the stored choice and the showroom
    // as they were.
    if (!shopItemData || !shopItemData->Buy()) return;
    // Stored here too, so the choice is kept even when the card sits in no panel and Use does
    // nothing.
    Platform::PlayerPrefs::SetInt("SelectedCar", index);
    if (auto* showroom = CarShopShowroom::OfMainManager()) showroom->BuyCar(index);
    ShowStatus();
    // Comes last because the panel selects only owned cars, and the item is marked owned by now.
    Use();
}

void ShopButton::SetSelection(bool selected) {
    if (selected) SetOutline(1, outlineSizeUpDuration, outlineSizeUpEase);
    else SetOutline(0, outlineSizeDownDuration, outlineSizeDownEase);
}

void ShopButton::SetOutline(float size, float duration, Platform::Ease ease) {
    // The new tween starts from the outline's present scale: a card selected again while
    // shrinking, say at 0.4, grows from 0.4 to 1 without a jump. The old one has to end first, as
    // both would write the same scale.
    outlineTween.Kill(false);
    if (!usedOutline) return;
    Platform::Ref<Platform::Transform> outline = usedOutline;
    // Real time, like the panels' fades: the shop works the same whatever the game's time scale.
    outlineTween = Platform::Tweens()
                       .To([outline] { return outline ? outline->GetLocalScale().x : 0.0f; },
                           [outline](float s) {
                               if (outline) outline->SetLocalScale(Platform::Vector3(s, s, s));
                           },
                           size, duration)
                       .SetEase(ease)
                       .SetUpdate(true);
}

}  // namespace Game::Shop
