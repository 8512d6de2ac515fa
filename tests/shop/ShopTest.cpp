// The shop: buying with the main money, choosing only owned cars, the stored marks and choice
// (damaged ones included), the showroom's pop-up and the podium of the win screen.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "car/CarController.h"
#include "car/CarEffects.h"
#include "core/events/EventArgs.h"
#include "core/events/EventRunner.h"
#include "core/events/Listener.h"
#include "core/game/GameManager.h"
#include "core/managers/Level.h"
#include "core/support/ManagerWorld.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/CanvasGroup.h"
#include "shop/CarShopShowroom.h"
#include "shop/ShopButton.h"
#include "shop/ShopItemData.h"
#include "shop/ShopPanel.h"
#include "track/TrackController.h"
#include "track/TrackMaster.h"
#include "track/support/RaceWorld.h"

namespace {

using Game::CarShopShowroom;
using Game::ShopPanel;
using Game::Shop::ShopButton;
using Game::Shop::ShopItemData;
using Platform::GameObject;
using Platform::PlayerPrefs;
using Platform::Vector3;
using Zo::Managers::Events::EventArgs;
using Zo::Managers::Events::EventTypes;
using Zo::Managers::Events::IntArgs;
using Zo::Managers::Events::Listener;

// The cars for sale outlive the engine, as assets do in the game.
struct ShopItems {
    // The cards keep raw pointers into this array. ShopWorld names this struct as its first base,
    // so the items are built before the ManagerWorld base and destroyed after it; swapping the
    // bases would leave cards pointing at dead items while the engine shuts down.
    ShopItemData items[3];
    ShopItems() {
        const char* names[] = {"Alpha", "Beta", "Gamma"};
        const int prices[] = {0, 500, 800};
        for (int i = 0; i < 3; ++i) {
            // The name is also the stem of the ownership key: Beta's mark is stored as
            // "BetaBoughted". The tests spell such keys out, so a renamed item needs new literals
            // there.
            items[i].itemName = names[i];
            items[i].price = prices[i];
        }
        // Only Alpha is given by its data; Beta and Gamma keep the default and need a stored mark
        // or a purchase.
        items[0].setBoughted = true;
    }
};

GameObject* Child(GameObject* parent, const std::string& name) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform()->SetParent(parent->GetTransform(), false);
    return go;
}

// A shop of three cards (Alpha given, Beta 500, Gamma 800) over a showroom of three models, with
// the preferences stored before it starts and a journal of the select-car events.
class ShopWorld : public ShopItems, public Testing::ManagerWorld {
public:
    // The callback fills the preferences while the ManagerWorld base is being built, before the
    // body below creates the showroom and the panel. An empty function, the default, stands for a
    // player with nothing stored.
    explicit ShopWorld(const std::function<void(Platform::PrefsStore&)>& stored = {})
        : ManagerWorld({.engine = {.ui = true}, .stored = stored}) {
        GameObject* room = GameObject::Create("Showroom");
        showroom = room->AddComponent<CarShopShowroom>();
        showroom->showRoom = Child(room, "Room");
        for (int i = 0; i < 3; ++i) {
            GameObject* model = Child(showroom->showRoom.Get(), "Model" + std::to_string(i));
            // The models start hidden, so a model found active later was switched on by the
            // showroom. Model i belongs to card i and item i, and the three lists must keep the
            // same order.
            model->SetActive(false);
            showroom->cars.emplace_back(model);
        }
        showroom->showRoom->SetActive(false);
        // The showroom is published on the main object before the panel is initialized, so the
        // panel can reach it from its first call.
        main->carShowRoom = showroom;
        showroom->Initialize();

        GameObject* go = GameObject::Create("Shop");
        // The shop stays inactive while it is wired, so no card is ever active with its item or
        // buttons still unset.
        go->SetActive(false);
        go->AddComponent<Platform::CanvasGroup>()->SetAlpha(0);
        panel = go->AddComponent<ShopPanel>();
        // Short fades and outline times (0.1 and 0.2 seconds) let the half-second waits in the
        // tests outlast them. Raising these values means raising the waits as well.
        panel->appearTime = panel->disappearTime = 0.1f;
        for (int i = 0; i < 3; ++i) {
            GameObject* card = Child(go, "Card" + std::to_string(i));
            auto* button = card->AddComponent<ShopButton>();
            button->shopItemData = &items[i];
            button->useButton = Child(card, "Use");
            button->buyButton = Child(card, "Buy");
            button->usedOutline = Child(card, "Outline")->GetTransform();
            button->outlineSizeUpDuration = button->outlineSizeDownDuration = 0.2f;
            panel->shopButtons.emplace_back(button);
        }
        // Registered before the panel initializes, so a selection raised during start-up would
        // land in the journal too and fail the tests that expect it empty. An event without
        // IntArgs is kept as -1 instead of being dropped, which makes a wrong payload visible.
        Bus().Register(EventTypes::OnSelectCar, Listener::Lambda(this, 1, [this](const EventArgs* a) {
                           const auto* i = dynamic_cast<const IntArgs*>(a);
                           selections.push_back(i ? i->value : -1);
                       }));
        // Comes last because it works on what was set up above: the filled card list, the stored
        // preferences and the showroom.
        panel->Initialize();
    }

    ShopButton* Card(int i) const { return panel->shopButtons[static_cast<size_t>(i)].Get(); }
    int Balance() const { return *currencies.Balance(0); }
    // Writes the amount straight into the first currency, the one Balance reads back, so no
    // purchase or reward logic is involved in setting up a case.
    void SetBalance(int amount) { currencies.currencies[0].currencyAmount = amount; }
    // Advances in frames of a sixtieth, so animations run as they would in play: 0.5 seconds takes
    // about 30 steps. A part of a frame left at the end is rounded up to a whole one.
    void Seconds(float s) {
        for (float t = 0; t < s; t += 1.0f / 60.0f) engine.Step(1.0f / 60.0f);
    }
    // Tells a missing key (no value) from a stored one, which matters because a stored 0 is a real
    // choice, the first car. The default of -999 cannot be taken for a car index.
    static std::optional<int> Stored(const char* key) {
        if (!PlayerPrefs::HasKey(key)) return std::nullopt;
        return PlayerPrefs::GetInt(key, -999);
    }

    CarShopShowroom* showroom = nullptr;
    ShopPanel* panel = nullptr;
    std::vector<int> selections;
};

// Beta costs 500, so 740 leaves 240 and 499 leaves 499: one short is refused outright, with no
// part payment and no debt.
TEST(ShopTest, ABuyTakesTheWholePriceOrChangesNothing) {
    struct Case {
        const char* name;
        int balance;
        bool bought;
        int balanceAfter;
    } cases[] = {
        {"exactly the price", 500, true, 0},
        {"more than the price", 740, true, 240},
        {"one short", 499, false, 499},
        {"nothing", 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each row, so marks, money and events of one purchase cannot leak into
        // the next.
        ShopWorld w;
        w.SetBalance(c.balance);
        w.panel->Open();
        w.Seconds(0.5f);
        w.Card(1)->Buy();
        w.Seconds(0.5f);
        EXPECT_EQ(w.Balance(), c.balanceAfter);
        EXPECT_EQ(w.Card(1)->Owned(), c.bought);
        // Ownership is checked by the presence of the key, not by its value, the same way the shop
        // reads it back on the next start.
        EXPECT_EQ(PlayerPrefs::HasKey("BetaBoughted"), c.bought);
        EXPECT_EQ(w.Card(1)->useButton->IsActiveSelf(), c.bought);
        EXPECT_EQ(w.Card(1)->buyButton->IsActiveSelf(), !c.bought);
        // A purchase also chooses the car, so a single Buy must store the mark and the selection
        // and raise one event. The count of bought cars is 1, not 2: Alpha, given for free, is not
        // counted.
        if (c.bought) {
            EXPECT_EQ(ShopWorld::Stored("SelectedCar"), 1);
            EXPECT_EQ(ShopWorld::Stored("BoughtedCars"), 1);
            EXPECT_EQ(w.selections, std::vector<int>{1});
            EXPECT_EQ(w.panel->selectedCar, 1);
            // The new car's outline is up, the one chosen before has shrunk away.
            EXPECT_FLOAT_EQ(w.Card(1)->usedOutline->GetLocalScale().x, 1.0f);
            EXPECT_FLOAT_EQ(w.Card(0)->usedOutline->GetLocalScale().x, 0.0f);
        } else {
            // After a refusal both keys must still be missing, not merely hold old numbers, and
            // the outline stays on car 0, which was chosen by default.
            EXPECT_EQ(ShopWorld::Stored("SelectedCar"), std::nullopt);
            EXPECT_EQ(ShopWorld::Stored("BoughtedCars"), std::nullopt);
            EXPECT_TRUE(w.selections.empty());
            EXPECT_FLOAT_EQ(w.Card(0)->usedOutline->GetLocalScale().x, 1.0f);
        }
    }
}

TEST(ShopTest, AnOwnedCarIsNotSoldAgain) {
    ShopWorld w([](Platform::PrefsStore& p) { p.SetInt("BetaBoughted", 1); });
    // The balance covers the price of 500, so an unchanged 1000 afterwards proves that ownership
    // stopped the sale and not a lack of money.
    w.SetBalance(1000);
    ASSERT_TRUE(w.Card(1)->Owned());
    w.Card(1)->Buy();
    w.Card(0)->Buy();  // the car given from the start
    // Alpha costs 0, so the balance alone would not betray a second sale of it; the empty journal
    // and the missing selection key below do.
    EXPECT_EQ(w.Balance(), 1000);
    EXPECT_TRUE(w.selections.empty());
    EXPECT_EQ(ShopWorld::Stored("SelectedCar"), std::nullopt);
}

TEST(ShopTest, OnlyAnOwnedCarIsChosenAndChoosingTheChosenOneRaisesNothing) {
    // Gamma is owned through its stored mark while the selection key is absent, so the shop starts
    // with car 0 chosen and car 2 ready to use.
    ShopWorld w([](Platform::PrefsStore& p) { p.SetInt("GammaBoughted", 1); });
    w.panel->Open();  // opening shows and marks the choice, and chooses nothing new
    EXPECT_TRUE(w.selections.empty());
    EXPECT_EQ(ShopWorld::Stored("SelectedCar"), std::nullopt);
    EXPECT_EQ(w.showroom->ShowedCar(), 0);

    // Two different refusals: index 1 exists but is not owned, index 7 lies outside the three
    // cards. Both must leave the choice at 0 and raise no event.
    w.panel->SelectCar(1);  // Beta is for sale
    w.panel->SelectCar(7);  // no such car
    EXPECT_TRUE(w.selections.empty());
    EXPECT_EQ(w.panel->selectedCar, 0);

    w.Card(1)->ShowCar();  // looking is not choosing
    EXPECT_EQ(w.showroom->ShowedCar(), 1);
    EXPECT_TRUE(w.selections.empty());

    // The second Use finds car 2 already chosen and must be silent. Listeners of the select-car
    // event may therefore treat it as a real change.
    w.Card(2)->Use();
    w.Card(2)->Use();
    EXPECT_EQ(w.selections, std::vector<int>{2});
    EXPECT_EQ(ShopWorld::Stored("SelectedCar"), 2);
    EXPECT_EQ(w.showroom->ShowedCar(), 2);
}

TEST(ShopTest, TheCarLookedAtPopsUpAndTheOneBeforeGoes) {
    ShopWorld w;
    w.panel->Open();
    ASSERT_TRUE(w.showroom->showRoom->IsActiveSelf());
    // Lets the pop-up of the car shown on opening finish, so that the switch below starts from a
    // showroom at rest.
    w.Seconds(1.0f);
    w.Card(2)->ShowCar();
    GameObject* shown = w.showroom->cars[2].Get();
    EXPECT_TRUE(shown->IsActiveSelf());
    EXPECT_FALSE(w.showroom->cars[0]->IsActiveSelf());
    // Read before any frame has passed: the new model must be switched on at scale 0, or it would
    // flash at full size before growing.
    EXPECT_FLOAT_EQ(shown->GetTransform()->GetLocalScale().x, 0.0f);
    w.Seconds(w.showroom->scaleUpDuration + 0.05f);
    EXPECT_FLOAT_EQ(shown->GetTransform()->GetLocalScale().x, 1.0f);
    // No frame is stepped between closing and the check, so the room has to vanish at once and not
    // after the panel's fade.
    w.panel->Close();
    EXPECT_FALSE(w.showroom->showRoom->IsActiveSelf());
}

// Two rules lie behind the table. An ownership mark counts by existing, so 0 or text still means
// owned and no purchase is lost. A stored selection that names no owned car is replaced by 0,
// while a missing one stays missing: -2 becomes 0, but nothing stored remains nothing stored.
TEST(ShopTest, DamagedStoredValuesGiveTheFirstCarAndTakeNothingOwned) {
    struct Case {
        const char* name;
        std::function<void(Platform::PrefsStore&)> stored;
        int chosen;
        std::optional<int> storedAfter;  // "SelectedCar" once the shop has started
        bool betaOwned;
    } cases[] = {
        {"nothing stored", [](Platform::PrefsStore&) {}, 0, std::nullopt, false},
        {"an owned car", [](Platform::PrefsStore& p) { p.SetInt("BetaBoughted", 1); p.SetInt("SelectedCar", 1); }, 1, 1, true},
        {"past the list", [](Platform::PrefsStore& p) { p.SetInt("SelectedCar", 3); }, 0, 0, false},
        {"negative", [](Platform::PrefsStore& p) { p.SetInt("SelectedCar", -2); }, 0, 0, false},
        {"a car not bought", [](Platform::PrefsStore& p) { p.SetInt("SelectedCar", 2); }, 0, 0, false},
        {"text", [](Platform::PrefsStore& p) { p.SetString("SelectedCar", "Beta"); }, 0, 0, false},
        {"owned mark of 0", [](Platform::PrefsStore& p) { p.SetInt("BetaBoughted", 0); p.SetInt("SelectedCar", 1); }, 1, 1, true},
        {"owned mark of text", [](Platform::PrefsStore& p) { p.SetString("BetaBoughted", "x"); }, 0, std::nullopt, true},
        {"negative count of bought cars", [](Platform::PrefsStore& p) { p.SetInt("BetaBoughted", 1); p.SetInt("BoughtedCars", -4); }, 0, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShopWorld w(c.stored);
        // The panel has not been opened here, so the choice and the repaired key come from
        // initialization alone.
        EXPECT_EQ(w.panel->selectedCar, c.chosen);
        EXPECT_EQ(ShopWorld::Stored("SelectedCar"), c.storedAfter);
        EXPECT_TRUE(w.Card(0)->Owned());
        EXPECT_EQ(w.Card(1)->Owned(), c.betaOwned);
        // None of the rows marks Gamma as bought, and pointing the selection at it, as "a car not
        // bought" does, must not make it owned.
        EXPECT_FALSE(w.Card(2)->Owned());
        // The car given from the start needs no mark in the store.
        EXPECT_FALSE(PlayerPrefs::HasKey("AlphaBoughted"));
    }
}

// Both cards are initialized again with the flag off and no stored mark, so the index is the only
// thing left to tell them apart: 0 is owned regardless, 1 is not.
TEST(ShopTest, TheFirstCarIsOwnedEvenWhenItsDataForgetsToSaySo) {
    ShopWorld w;
    w.items[0].setBoughted = false;
    w.Card(0)->Initialize(0);
    EXPECT_TRUE(w.Card(0)->Owned());
    w.items[1].setBoughted = false;
    w.Card(1)->Initialize(1);
    EXPECT_FALSE(w.Card(1)->Owned());
}

// ----- the podium

// Three cars in a level whose first section ends with the given order, and a showroom with a
// podium of three places.
class PodiumWorld : public RaceTest::RaceWorld {
public:
    PodiumWorld() {
        GameObject* levelObject = GameObject::Create("Level");
        // Held inactive until the track master and its section are attached, then switched on as a
        // complete level.
        levelObject->SetActive(false);
        level = levelObject->AddComponent<Game::Level>();
        level->runInitializer = false;
        master = Child(levelObject, "Track")->AddComponent<Game::TrackMaster>();
        section = Child(levelObject, "Section")->AddComponent<TrackController>();
        master->tracks.emplace_back(section);
        levelObject->SetActive(true);
        GameObject* managerObject = GameObject::Create("GameManager");
        game = managerObject->AddComponent<Zo::Managers::Game::GameManager>();
        game->level = level;
        main->gameManager = game;

        // The cars stand 4 units apart along X, at 0, 4 and 8, and index 0 is the object named
        // "Car1". The tests use the indexes throughout.
        for (int i = 0; i < 3; ++i) cars.push_back(Spawn("Car" + std::to_string(i + 1), Vector3{4.0f * i, 0, 0}));

        GameObject* room = GameObject::Create("Showroom");
        showroom = room->AddComponent<CarShopShowroom>();
        showroom->showRoom = Child(room, "Room");
        showroom->podium = Child(showroom->showRoom.Get(), "Podium");
        for (const char* place : {"First", "Second", "Third"})
            showroom->podiumPoints.emplace_back(Child(showroom->podium.Get(), place)->GetTransform());
        showroom->podium->SetActive(false);
        // As in the shop, the showroom is published and initialized last, once its podium and
        // points exist. The order of the points is the order of the places.
        main->carShowRoom = showroom;
        showroom->Initialize();
    }
    // The transform that the podium borrows. Showing the podium changes its parent, so a test that
    // wants to compare the home must read the parent beforehand.
    Platform::Transform* Model(int car) const { return cars[static_cast<size_t>(car)].controller->CarEffects()->Winner(); }

    Game::Level* level = nullptr;
    Game::TrackMaster* master = nullptr;
    TrackController* section = nullptr;
    Zo::Managers::Game::GameManager* game = nullptr;
    std::vector<RaceTest::RaceCar> cars;
    CarShopShowroom* showroom = nullptr;
};

TEST(PodiumTest, TheWinnersStandOnThePodiumInOrderAndGoBackToTheirCars) {
    struct Case {
        const char* name;
        // The places are the parked cars in their order, followed by those left on the track:
        // parked 2 and 0 with 1 left gives 2, 0, 1. In the second row car 0 is in neither list, so
        // the third place stays empty.
        std::vector<int> parked, left;  // car indexes
        std::vector<int> places;        // the car on place 1, 2, 3
    } cases[] = {
        {"three winners", {2, 0}, {1}, {2, 0, 1}},
        {"two winners", {1}, {2}, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PodiumWorld w;
        for (int i : c.parked) w.section->completedCars.emplace_back(w.cars[static_cast<size_t>(i)].owner);
        for (int i : c.left) w.section->cars.emplace_back(w.cars[static_cast<size_t>(i)].owner);
        std::vector<Platform::Transform*> homes;
        for (int i = 0; i < 3; ++i) homes.push_back(w.Model(i)->GetParent());

        // The win has to be announced first, since the podium takes its winners from it; without
        // it ShowPodium returns false, as the next test shows.
        Zo::Managers::Events::EventRunner::LevelSuccess();
        ASSERT_TRUE(w.showroom->ShowPodium());
        EXPECT_TRUE(w.showroom->podium->IsActiveSelf());
        ASSERT_EQ(w.showroom->Winners().size(), c.places.size());
        // Runs over all three places, not just the winners, so a model wrongly put on an unused
        // place is caught.
        for (size_t place = 0; place < 3; ++place) {
            Platform::Transform* point = w.showroom->podiumPoints[place].Get();
            if (place >= c.places.size()) {
                EXPECT_EQ(point->ChildCount(), 0) << "place " << place + 1;
                continue;
            }
            Platform::Transform* model = w.Model(c.places[place]);
            EXPECT_EQ(model->GetParent(), point) << "place " << place + 1;
            EXPECT_TRUE(model->GetGameObject()->IsActiveInHierarchy());
            EXPECT_EQ(model->GetLocalPosition(), Vector3::zero());
        }

        w.showroom->HidePodium();
        EXPECT_FALSE(w.showroom->podium->IsActiveSelf());
        // Hiding also resets the scale to zero, which is what lets the next showing grow from
        // nothing.
        EXPECT_EQ(w.showroom->podium->GetTransform()->GetLocalScale(), Vector3::zero());
        // Checks the car that never stood on the podium as well: its model must still be at home
        // and inactive.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(w.Model(i)->GetParent(), homes[static_cast<size_t>(i)]) << "car " << i;
            EXPECT_FALSE(w.Model(i)->GetGameObject()->IsActiveSelf()) << "car " << i;
        }
        // Shown again, the podium grows back from nothing.
        ASSERT_TRUE(w.showroom->ShowPodium());
        // The podium grows over the same duration field as a car popping up in the shop; the extra
        // tenth of a second covers frame rounding.
        w.engine.StepSeconds(w.showroom->scaleUpDuration + 0.1f);
        EXPECT_FLOAT_EQ(w.showroom->podium->GetTransform()->GetLocalScale().x, 1.0f);
    }
}

TEST(PodiumTest, ALevelChangeTakesTheModelsBackAndALateWinScreenShowsNoPodium) {
    PodiumWorld w;
    w.section->completedCars.emplace_back(w.cars[0].owner);
    w.section->cars.emplace_back(w.cars[1].owner);
    Platform::Transform* home = w.Model(0)->GetParent();

    EXPECT_FALSE(w.showroom->ShowPodium()) << "no level has been won";
    Zo::Managers::Events::EventRunner::LevelSuccess();
    ASSERT_TRUE(w.showroom->ShowPodium());
    ASSERT_EQ(w.Model(0)->GetParent(), w.showroom->podiumPoints[0].Get());
    // The game moves on before the win screen has gone: the level's cars get their models back
    // before it unloads.
    Zo::Managers::Events::EventRunner::LevelFinish();
    // HidePodium was not called here: finishing the level has to return the models by itself.
    EXPECT_EQ(w.Model(0)->GetParent(), home);
    EXPECT_FALSE(w.showroom->podium->IsActiveSelf());
    // Finishing also uses up the win, so a late request is refused just like the one before any
    // win.
    EXPECT_FALSE(w.showroom->ShowPodium());
    EXPECT_EQ(w.showroom->podiumPoints[0]->ChildCount(), 0);
}

TEST(PodiumTest, AModelWhoseCarIsGoneLeavesThePodiumWithIt) {
    PodiumWorld w;
    w.section->completedCars.emplace_back(w.cars[0].owner);
    Zo::Managers::Events::EventRunner::LevelSuccess();
    ASSERT_TRUE(w.showroom->ShowPodium());
    // A Ref turns false when its object is destroyed, so it can be tested after the model is gone,
    // where a raw pointer would dangle.
    Platform::Ref<Platform::Transform> model = w.Model(0);
    Platform::Destroy(w.cars[0].controller->GetGameObject());
    // Destruction is completed by stepping. The model hangs under a podium point by now, so it is
    // not removed along with its car's hierarchy.
    w.engine.Step(0.02f);
    ASSERT_TRUE(model);  // on the podium, it outlived its car
    // With its car gone the model has no home to return to, so hiding must destroy it, or it would
    // remain as an orphan.
    w.showroom->HidePodium();
    w.engine.Step(0.02f);
    EXPECT_FALSE(model);
}

}  // namespace
