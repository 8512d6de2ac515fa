/*
 * Runs the shop screen: which car is looked at, which one is selected, and when the shop can be
 * opened. ShowCar only changes the display, while SelectCar takes owned cars only, stores the
 * choice and announces it with OnSelectCar. The cards call both, and Open calls both for the
 * current choice. Level events show the open buttons once a level is loaded and hide them when it
 * starts. Open and Close swap this panel with the game panel and turn the showroom on and off.
 */
#include "shop/ShopPanel.h"

#include <climits>
#include <string>

#include "core/events/EventArgs.h"
#include "core/events/EventManager.h"
#include "core/events/Listener.h"
#include "core/managers/MainManager.h"
#include "menus/CurrencyPanel.h"
#include "menus/MenuManager.h"
#include "menus/Panels.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneManager.h"
#include "platform/prefs/PlayerPrefs.h"
#include "shop/CarShopShowroom.h"

using Zo::Managers::MainManager;
using Zo::Managers::Events::EventArgs;
using Zo::Managers::Events::EventTypes;
using Zo::Managers::Events::IntArgs;
using Zo::Managers::Events::Listener;

namespace Game {

namespace {
// The shop cards and the showroom use the same key as a literal of their own, so a change here has
// to be made there too.
constexpr const char* SelectedCarKey = "SelectedCar";

Zo::Managers::Menu::GamePanel* GamePanelOfMenus() {
    MainManager* main = MainManager::Instance();
    auto* menus = main ? dynamic_cast<Zo::Managers::MenuManager*>(main->GetMenuManager()) : nullptr;
    // Null when a manager is missing or the menu manager is of another class; Open and Close then
    // leave the game panel out.
    return menus ? menus->GamePanel() : nullptr;
}
}  // namespace

// ----- the way in

void ShopOpenButton::Reflect(Platform::TypeBuilder<ShopOpenButton>& t) { t.Method("Open", &ShopOpenButton::Open); }

void ShopOpenButton::Initialize(ShopPanel* shop) { panel = shop; }

void ShopOpenButton::Open() {
    // Does nothing until ShopPanel::Initialize has handed over the panel.
    if (panel) panel->Open();
}

// ----- the panel

void ShopPanel::Reflect(Platform::TypeBuilder<ShopPanel>& t) {
    t.Base<Zo::Managers::Menu::PanelManager>();
    t.Field("shopButtons", &ShopPanel::shopButtons).Field("itemNameText", &ShopPanel::itemNameText);
    t.Method("Open", &ShopPanel::Open).Method("Close", &ShopPanel::Close);
}

Shop::ShopButton* ShopPanel::Button(int index) const {
    // StoredChoice passes in whatever number the preferences hold, so the range check is needed
    // here.
    if (index < 0 || index >= static_cast<int>(shopButtons.size())) return nullptr;
    return shopButtons[static_cast<size_t>(index)].Get();
}

void ShopPanel::Initialize() {
    PanelManager::Initialize();
    for (size_t i = 0; i < shopButtons.size(); ++i)
        if (Shop::ShopButton* button = shopButtons[i].Get()) button->Initialize(static_cast<int>(i));
    // Only after the cards are initialised, because StoredChoice asks them whether the car is
    // owned.
    selectedCar = StoredChoice();

    for (ShopOpenButton* open : Platform::Engine::Current().Scenes().FindObjectsOfType<ShopOpenButton>(true)) {
        open->Initialize(this);
        openButtons.emplace_back(open);
    }
    if (Zo::Managers::EventManager* bus = MainManager::Events()) {
        bus->Register(EventTypes::LevelLoaded, Listener::Make(this, &ShopPanel::LevelLoaded));
        bus->Register(EventTypes::LevelStart, Listener::Make(this, &ShopPanel::LevelStart));
    }
}

int ShopPanel::StoredChoice() const {
    using Platform::PlayerPrefs;
    if (!PlayerPrefs::HasKey(SelectedCarKey)) return 0;
    // Read twice with two defaults: a value that is no int gives each default back.
    const int value = PlayerPrefs::GetInt(SelectedCarKey, INT_MIN);
    // A stored text gives INT_MIN and then 0, so it is no int. A stored INT_MIN comes back both
    // times and counts as one, but Button then finds no card for it.
    const bool isInt = value != INT_MIN || PlayerPrefs::GetInt(SelectedCarKey, 0) == INT_MIN;
    const Shop::ShopButton* button = isInt ? Button(value) : nullptr;
    if (button && button->Owned()) return value;
    // The level's car switcher reads the same key: it must not hand over a car nobody bought.
    Platform::Log("ShopPanel: the stored \"SelectedCar\" names no car the player owns; the first car is chosen");
    PlayerPrefs::SetInt(SelectedCarKey, 0);
    return 0;
}

void ShopPanel::SetOpenButtons(bool shown) {
    for (const auto& open : openButtons)
        if (open) open->GetGameObject()->SetActive(shown);
}

void ShopPanel::LevelLoaded(const EventArgs*) { SetOpenButtons(true); }

void ShopPanel::LevelStart(const EventArgs*) {
    // Close is called only for an open shop, as it would otherwise bring up the game panel
    // unasked.
    SetOpenButtons(false);
    // The shop belongs to the wait before a level; a level that starts anyway takes the screen back.
    if (isOpen) Close();
}

void ShopPanel::Open() {
    isOpen = true;
    Appear(nullptr);
    if (CarShopShowroom* showroom = CarShopShowroom::OfMainManager()) showroom->SetShowRoom(true);
    if (auto* game = GamePanelOfMenus()) game->Disappear();
    ShowCar(selectedCar);
    // The index equals selectedCar here, so this only grows the outline; nothing is stored and no
    // event goes out.
    SelectCar(selectedCar);
}

void ShopPanel::ShowCar(int index) {
    Shop::ShopButton* button = Button(index);
    // Ownership is not asked, so a car can be looked at before it is bought; selectedCar stays as
    // it is.
    if (!button) return;
    if (CarShopShowroom* showroom = CarShopShowroom::OfMainManager()) showroom->ShowCar(index);
    if (itemNameText) itemNameText->text = button->ItemData() ? button->ItemData()->itemName : std::string();
}

void ShopPanel::SelectCar(int index) {
    Shop::ShopButton* button = Button(index);
    if (!button || !button->Owned()) return;
    button->SetSelection(true);
    // Using the selected car again ends here, so listeners hear only of real changes.
    if (index == selectedCar) return;
    // Has to come before selectedCar is overwritten, or the old card could no longer be found and
    // its outline would stay.
    if (Shop::ShopButton* previous = Button(selectedCar)) previous->SetSelection(false);
    Platform::PlayerPrefs::SetInt(SelectedCarKey, index);
    selectedCar = index;
    const IntArgs args(index);
    // Sent last, so that a listener reading the preferences or this panel finds the new choice
    // already there.
    if (Zo::Managers::EventManager* bus = MainManager::Events()) bus->InvokeEvent(EventTypes::OnSelectCar, &args);
}

void ShopPanel::Close() {
    isOpen = false;
    Disappear();
    if (auto* game = GamePanelOfMenus()) game->Appear(nullptr);
    // The room covers the level while it is on, so it has to go off for the game to be seen again.
    if (CarShopShowroom* showroom = CarShopShowroom::OfMainManager()) showroom->SetShowRoom(false);
}

}  // namespace Game
