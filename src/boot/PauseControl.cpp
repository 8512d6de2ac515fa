#include "boot/PauseControl.h"

#include "core/managers/MainManager.h"
#include "menus/CurrencyPanel.h"
#include "menus/MenuManager.h"
#include "menus/Panels.h"
#include "menus/SettingsPanel.h"
#include "menus/TutorialPanel.h"

namespace Zo::Boot {

namespace {
Managers::MenuManager* Menus() {
    Managers::MainManager* main = Managers::MainManager::Instance();
    return main ? dynamic_cast<Managers::MenuManager*>(main->GetMenuManager()) : nullptr;
}
}  // namespace

bool ToggleSettingsPanel() {
    Managers::MenuManager* menus = Menus();
    return menus && menus->ToggleSettings();
}

bool SettingsPanelOpen() {
    Managers::MenuManager* menus = Menus();
    return menus && menus->SettingsPanel() && menus->SettingsPanel()->IsOpen();
}

void PauseControl::PauseKey() {
    // A key that stopped the frames starts them again; it must not open the panel behind them.
    if (pausedByPlayer) {
        pausedByPlayer = false;
        return;
    }
    if (!replayOrRecord && ToggleSettingsPanel()) return;
    pausedByPlayer = true;
}

}  // namespace Zo::Boot
