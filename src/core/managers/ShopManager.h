#pragma once
#include "platform/core/DataAsset.h"

namespace Platform {
template <class T>
class TypeBuilder;
}

// The shop's place among the main manager's assets. It holds nothing: the cars for sale are their
// own data assets, listed by the shop panel's buttons.
class ShopManager : public Platform::DataAsset {
public:
    static void Reflect(Platform::TypeBuilder<ShopManager>& t);
};
