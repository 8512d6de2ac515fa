#pragma once

namespace Zo {
// The reflected types of the menus: the panels, the wallet display, the loading iris and the menu
// manager. Repeat calls are harmless.
void RegisterMenuTypes();
}  // namespace Zo
