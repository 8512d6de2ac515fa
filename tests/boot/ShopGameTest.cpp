// The shop in the whole game: the shop button of a waiting level, a purchase pressed on the card's
// buy button through the UI's pointer events, the level's car switched, and everything read back
// by the next start of the game.
#include <gtest/gtest.h>

#include "boot/GameHost.h"
#include "car/CarController.h"
#include "core/economy/CurrencyManager.h"
#include "core/managers/MainManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/support/TempDir.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"
#include "shop/CarShopShowroom.h"
#include "shop/ShopButton.h"
#include "shop/ShopPanel.h"
#include "track/PlayerCarSwitcher.h"

namespace {

class ShopGameTest : public Testing::TempDirTest {
protected:
    std::unique_ptr<Zo::Boot::GameHost> StartGame() {
        auto game = std::make_unique<Zo::Boot::GameHost>(Zo::Boot::GameOptions{dir.string(), LASTSPOT_SOURCE_DIR "/content"});
        EXPECT_TRUE(game->Start()) << game->Error();
        game->GetEngine().GetSystem<Platform::UISystem>()->SetScreenSize(540, 960);
        game->RunFrames(90);  // the first level loaded and the iris open
        return game;
    }
    template <class T>
    static T* Find(Zo::Boot::GameHost& game) {
        return game.GetEngine().Scenes().FindObjectOfType<T>(true);
    }
    // A finger's tap in the middle of the object's rectangle on the screen.
    static void Tap(Zo::Boot::GameHost& game, Platform::GameObject* target) {
        ASSERT_NE(target, nullptr);
        ASSERT_TRUE(target->IsActiveInHierarchy()) << target->GetName() << " is not on the screen";
        const Platform::Rect r = target->GetComponent<Platform::RectTransform>()->GetScreenRect();
        const Platform::Vector2 at{r.x + r.width / 2, r.y + r.height / 2};
        auto* ui = game.GetEngine().GetSystem<Platform::UISystem>();
        ui->InjectPointerDown(0, at);
        ui->InjectPointerUp(0, at);
        game.RunFrames(30);
    }
    static int Balance() {
        return *Zo::Managers::MainManager::Instance()->GetCurrencyManager()->Balance(0);
    }
};

TEST_F(ShopGameTest, ACarBoughtOnItsCardIsPaidStoredAndDrivenAndStaysSoAfterARestart) {
    int price = 0;
    {
        auto game = StartGame();
        auto* shop = Find<Game::ShopPanel>(*game);
        ASSERT_NE(shop, nullptr);
        ASSERT_EQ(shop->shopButtons.size(), 5u);
        Game::Shop::ShopButton* second = shop->Button(1);
        price = second->ItemData()->price;
        ASSERT_GT(price, 0);
        // The first new car is the cheapest one.
        for (int i = 2; i < 5; ++i) EXPECT_LT(price, shop->Button(i)->ItemData()->price) << "car " << i;
        EXPECT_TRUE(shop->Button(0)->Owned());

        // Exactly the price in the wallet (the wallet reads it as the game starts).
        game->Prefs().SetInt("Currency0", price);
        Zo::Managers::MainManager::Instance()->GetCurrencyManager()->Initialize();
        ASSERT_EQ(Balance(), price);

        Tap(*game, Find<Game::ShopOpenButton>(*game)->GetGameObject());
        ASSERT_TRUE(shop->IsOpen());
        EXPECT_EQ(shop->Group()->GetAlpha(), 1.0f);
        auto* showroom = Game::CarShopShowroom::OfMainManager();
        ASSERT_NE(showroom, nullptr);
        EXPECT_TRUE(showroom->showRoom->IsActiveSelf());

        // The dearer car first: with too little money nothing changes.
        Tap(*game, shop->Button(2)->buyButton.Get());
        EXPECT_FALSE(shop->Button(2)->Owned());
        EXPECT_EQ(Balance(), price);

        Tap(*game, second->buyButton.Get());
        EXPECT_TRUE(second->Owned());
        EXPECT_EQ(Balance(), 0);
        EXPECT_TRUE(second->useButton->IsActiveSelf());
        EXPECT_FALSE(second->buyButton->IsActiveSelf());
        EXPECT_EQ(showroom->ShowedCar(), 1);
        // The waiting level drives the new car.
        auto* switcher = Find<Game::PlayerCarSwitcher>(*game);
        ASSERT_NE(switcher, nullptr);
        EXPECT_EQ(switcher->currentCarIndex, 1);
        EXPECT_TRUE(switcher->CurrentCar()->GetGameObject()->IsActiveSelf());

        Tap(*game, shop->GetGameObject()->GetTransform()->Find("BackButton")->GetGameObject());
        EXPECT_FALSE(shop->IsOpen());
        EXPECT_FALSE(showroom->showRoom->IsActiveSelf());
        EXPECT_EQ(game->SaveProgress(), "");
    }
    auto game = StartGame();
    auto* shop = Find<Game::ShopPanel>(*game);
    EXPECT_TRUE(shop->Button(1)->Owned());
    EXPECT_FALSE(shop->Button(2)->Owned());
    EXPECT_EQ(shop->selectedCar, 1);
    EXPECT_EQ(Balance(), 0);
    EXPECT_EQ(game->Prefs().GetInt("BoughtedCars", -1), 1);
    EXPECT_EQ(Find<Game::PlayerCarSwitcher>(*game)->currentCarIndex, 1);
}

TEST_F(ShopGameTest, TheShopButtonIsThereOnlyWhileTheLevelWaitsForItsFirstTouch) {
    auto game = StartGame();
    auto* open = Find<Game::ShopOpenButton>(*game);
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(open->GetGameObject()->IsActiveInHierarchy());
    Tap(*game, open->GetGameObject());
    auto* shop = Find<Game::ShopPanel>(*game);
    ASSERT_TRUE(shop->IsOpen());
    // A touch on the shop is the shop's: the level does not start under it.
    auto* ui = game->GetEngine().GetSystem<Platform::UISystem>();
    ui->InjectPointerDown(0, {270, 100});
    game->RunFrames(10);
    ui->InjectPointerUp(0, {270, 100});
    game->RunFrames(10);
    EXPECT_TRUE(shop->IsOpen());
    EXPECT_TRUE(open->GetGameObject()->IsActiveSelf());

    shop->Close();
    game->RunFrames(30);
    // The first touch on the road starts the level, and the shop button goes.
    ui->InjectPointerDown(0, {270, 150});
    game->RunFrames(10);
    ui->InjectPointerUp(0, {270, 150});
    game->RunFrames(2);
    EXPECT_FALSE(open->GetGameObject()->IsActiveSelf());
}

}  // namespace
