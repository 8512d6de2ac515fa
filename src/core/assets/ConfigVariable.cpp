#include "core/assets/ConfigVariable.h"

#include "core/assets/RemoteConfigManager.h"
#include "core/assets/SDKManager.h"
#include "core/managers/MainManager.h"
#include "core/pool/PoolingManager.h"
#include "platform/core/Reflection.h"

namespace Zo::Managers {

namespace {
const RemoteConfigManager* Remote() { return MainManager::Instance()->GetRemoteConfigManager(); }
}  // namespace

void ConfigVariable::Reflect(Platform::TypeBuilder<ConfigVariable>& t) { t.Field("name", &ConfigVariable::name); }

void BoolVariable::Reflect(Platform::TypeBuilder<BoolVariable>& t) {
    t.Base<ConfigVariable>().Field("value", &BoolVariable::value);
}
void BoolVariable::GetFromRemote() {
    if (const RemoteConfigManager* remote = Remote()) value = remote->GetBoolConfig(ConfigVariable::name, value);
}

void FloatVariable::Reflect(Platform::TypeBuilder<FloatVariable>& t) {
    t.Base<ConfigVariable>().Field("value", &FloatVariable::value);
}
void FloatVariable::GetFromRemote() {
    if (const RemoteConfigManager* remote = Remote()) value = remote->GetFloatConfig(ConfigVariable::name, value);
}

void IntVariable::Reflect(Platform::TypeBuilder<IntVariable>& t) {
    // Still a ConfigVariable for typed references, but its "name" is its own key field, so the
    // base's field is not listed (two fields of one name could not both be authored).
    t.BaseWithoutFields<ConfigVariable>().Field("name", &IntVariable::name).Field("value", &IntVariable::value);
}
void IntVariable::GetFromRemote() {
    if (const RemoteConfigManager* remote = Remote()) value = remote->GetIntConfig(name, value);
}

}  // namespace Zo::Managers
