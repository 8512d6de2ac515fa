#pragma once
#include <vector>

#include "menus/PanelManager.h"
#include "platform/core/Ref.h"
#include "platform/ui/Text.h"
#include "shop/ShopButton.h"

namespace Platform {
template <class T>
class TypeBuilder;
}

namespace Game {

class ShopPanel;

// The game panel's way into the shop: shown while a loaded level waits for its first touch, hidden
// once the level runs. The shop panel finds these at start-up.
class ShopOpenButton : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<ShopOpenButton>& t);

    void Initialize(ShopPanel* panel);
    // Its button's control.
    void Open();

private:
    Platform::Ref<ShopPanel> panel;
};

// The shop: one card per car over the showroom, the name of the car looked at, a way back.
// Looking at a car (a card's press) does not choose it; using it (or buying it) does, which is
// stored and raised as the select-car event, so the waiting level switches the player's car.
class ShopPanel : public Zo::Managers::Menu::PanelManager {
public:
    static void Reflect(Platform::TypeBuilder<ShopPanel>& t);

    // Sets up every card (its index is its place in shopButtons) and reads the stored choice,
    // repairing one that names no car the player owns.
    void Initialize() override;
    void Open();
    void ShowCar(int index);
    // Only an owned car can be chosen; choosing the chosen car again raises nothing.
    void SelectCar(int index);
    void Close();

    void LevelLoaded(const Zo::Managers::Events::EventArgs* args);
    void LevelStart(const Zo::Managers::Events::EventArgs* args);

    bool IsOpen() const { return isOpen; }
    Shop::ShopButton* Button(int index) const;

    std::vector<Platform::Ref<Shop::ShopButton>> shopButtons;
    Platform::Ref<Platform::Text> itemNameText;
    int selectedCar = 0;  // run-time

private:
    // The stored choice if it is a car the player owns, else car 0 (stored over the bad value).
    int StoredChoice() const;
    void SetOpenButtons(bool shown);

    std::vector<Platform::Ref<ShopOpenButton>> openButtons;
    bool isOpen = false;
};

}  // namespace Game
