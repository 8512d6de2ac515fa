/*
 * Ties the menu component types to the names by which the reflection system knows them, one call
 * per type, and keeps no state here. The strings are written by hand beside the types and follow
 * the C++ namespaces, with dots for the colons: classes inside Zo carry the prefix, while a class
 * at global scope such as SettingsPanel has a bare name. Renaming or moving a class therefore
 * leaves its registered name unchanged until the string is edited as well.
 */
#include "menus/MenuTypes.h"

#include "menus/CurrencyDrop.h"
#include "menus/CurrencyPanel.h"
#include "menus/MenuManager.h"
#include "menus/Panels.h"
#include "menus/PopupController.h"
#include "menus/SettingsPanel.h"
#include "menus/TutorialPanel.h"
#include "menus/UIComponents.h"
#include "menus/WinCurrency.h"
#include "platform/core/Reflection.h"

namespace Zo {

void RegisterMenuTypes() {
    using Platform::RegisterComponent;
    RegisterComponent<Managers::Menu::PanelManager>("Zo.Managers.Menu.PanelManager");
    RegisterComponent<Managers::Menu::GamePanel>("Zo.Managers.Menu.GamePanel");
    RegisterComponent<Managers::Menu::FailPanel>("Zo.Managers.Menu.FailPanel");
    RegisterComponent<Managers::Menu::WinPanel>("Zo.Managers.Menu.WinPanel");
    RegisterComponent<Managers::Menu::LoadingPanel>("Zo.Managers.Menu.LoadingPanel");
    RegisterComponent<Managers::Menu::CurrencyPanel>("Zo.Managers.Menu.CurrencyPanel");
    RegisterComponent<Managers::Menu::CurrencyUI>("Zo.Managers.Menu.CurrencyUI");
    RegisterComponent<LooneyToonsScript>("LooneyToonsScript");
    RegisterComponent<Managers::MenuManager>("Zo.Managers.MenuManager");
    RegisterComponent<SettingsPanel>("SettingsPanel");
    RegisterComponent<TutorialPanel>("TutorialPanel");
    RegisterComponent<PopupController>("PopupController");
    RegisterComponent<ZoToggle>("ZoToggle");
    RegisterComponent<ZoButton>("ZoButton");
    RegisterComponent<IncrementText>("IncrementText");
    RegisterComponent<SafeArea>("SafeArea");
    RegisterComponent<Utility::FillPanel>("Zo.Utility.FillPanel");
    RegisterComponent<Utility::FPSText>("Zo.Utility.FPSText");
    // The spawner's Game namespace lies outside Zo, so these two names carry no Zo prefix.
    RegisterComponent<Game::WinCurrencyPanel>("Game.WinCurrencyPanel");
    RegisterComponent<Game::WinCurrencySpawner>("Game.WinCurrencySpawner");
    RegisterComponent<Managers::CurrencyDropManager>("Zo.Managers.CurrencyDropManager");
    RegisterComponent<Managers::CurrencyDropElementController>("Zo.Managers.CurrencyDropElementController");
    RegisterComponent<Managers::CurrencyDropText>("Zo.Managers.CurrencyDropText");
}

}  // namespace Zo
