/*
 * Asks a list of config variables to refresh themselves, once at Initialize and again on each
 * LevelLoaded event; the values stay in the variables, and this component only triggers the
 * update.
 */
#include "core/assets/RemoteConfigGetter.h"

#include "core/events/EventManager.h"
#include "core/assets/SDKManager.h"
#include "core/managers/MainManager.h"
#include "core/pool/PoolingManager.h"
#include "platform/core/Reflection.h"

namespace Zo::Managers {

void RemoteConfigGetter::Reflect(Platform::TypeBuilder<RemoteConfigGetter>& t) {
    t.Field("variables", &RemoteConfigGetter::variables);
    t.Method("Initialize", &RemoteConfigGetter::Initialize);
    t.Method("GetVariablesFromRemote", &RemoteConfigGetter::GetVariablesFromRemote);
}

void RemoteConfigGetter::Initialize() {
    // Without a bus the later refreshes are skipped, but the one below still runs.
    if (EventManager* bus = MainManager::Events())
        bus->Register(Events::EventTypes::LevelLoaded,
                      Events::Listener::Make(this, &RemoteConfigGetter::OnLevelLoaded));
    GetVariablesFromRemote();
}

void RemoteConfigGetter::OnLevelLoaded(const Events::EventArgs*) { GetVariablesFromRemote(); }

void RemoteConfigGetter::GetVariablesFromRemote() {
    // Empty slots in the authored list are skipped.
    for (const auto& variable : variables)
        if (variable) variable->GetFromRemote();
}

}  // namespace Zo::Managers
