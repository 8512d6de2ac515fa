#pragma once

namespace Game {
// The reflected types of the shop: the cars for sale, their cards, the shop panel, its way in and
// the showroom. Repeat calls are harmless.
void RegisterShopTypes();
}  // namespace Game
