#pragma once
#include <vector>

#include "core/assets/ConfigVariable.h"
#include "platform/core/Component.h"
#include "platform/core/DataAsset.h"

namespace Zo::Managers::Events {
class EventArgs;
}

namespace Zo::Managers {

// Refreshes its variables from the remote source now and after every level load, once its owner
// starts it.
class RemoteConfigGetter : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<RemoteConfigGetter>& t);

    void Initialize();
    void OnLevelLoaded(const Events::EventArgs* args);
    void GetVariablesFromRemote();

    std::vector<Platform::AssetRef<ConfigVariable>> variables;
};

}  // namespace Zo::Managers
