/*
 * Registers the asset type with no fields to reflect.
 */
#include "core/managers/ShopManager.h"

#include "platform/core/Reflection.h"

void ShopManager::Reflect(Platform::TypeBuilder<ShopManager>&) {}
