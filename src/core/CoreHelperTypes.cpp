/*
 * Enters the core layer's enums, structs, components and assets into the platform's reflection
 * registry under fixed names. The enums need a list of name and number pairs, which EnumValues
 * builds from each enum's count and naming function; the other types are registered by type and
 * name alone.
 */
#include "core/CoreHelperTypes.h"

#include <string>
#include <utility>
#include <vector>

#include "core/assets/AssetManager.h"
#include "core/assets/ConfigVariable.h"
#include "core/assets/RemoteConfigGetter.h"
#include "core/assets/SDKManager.h"
#include "core/events/EventTypes.h"
#include "core/events/ZoEventRaiser.h"
#include "core/events/ZoEventTrigger.h"
#include "core/pool/PoolElement.h"
#include "core/pool/PoolObject.h"
#include "core/pool/PoolingManager.h"
#include "core/utility/Timer.h"
#include "core/utility/ZoVector2Int.h"
#include "platform/core/Reflection.h"

namespace Zo {

namespace {
// Assumes the enumerators run from 0 to count - 1 without gaps, since each index is cast straight
// to E. A count of 3 yields the names of values 0, 1 and 2, paired with those numbers.
template <class E, class NameOf>
std::vector<std::pair<std::string, int>> EnumValues(int count, NameOf nameOf) {
    std::vector<std::pair<std::string, int>> values;
    for (int i = 0; i < count; ++i) values.emplace_back(nameOf(static_cast<E>(i)), i);
    return values;
}
}  // namespace

void RegisterCoreHelperTypes() {
    using namespace Zo::Managers;
    using Platform::RegisterAsset;
    using Platform::RegisterComponent;
    using Platform::RegisterStruct;

    // The count and the naming function have to keep pace with the enum: a value at or beyond the
    // count gets no entry here.
    Platform::RegisterEnum<Events::EventTypes>(
        "Zo.Managers.Events.EventTypes", EnumValues<Events::EventTypes>(Events::EventTypeCount, Events::EventTypeName));
    Platform::RegisterEnum<Pool::PoolID>("Zo.Managers.Pool.PoolID",
                                         EnumValues<Pool::PoolID>(Pool::PoolIDCount, Pool::PoolIDName));

    RegisterStruct<Zo::Utility::ZoVector2Int>("Zo.Utility.ZoVector2Int");
    RegisterStruct<Pool::PoolObject>("Zo.Managers.Pool.PoolObject");
    // Each instantiation of DictionaryData is a distinct C++ type, so each needs its own
    // registration and its own name.
    RegisterStruct<DictionaryData<Platform::AssetRef<Platform::DataAsset>>>("Zo.Managers.DictionaryData.Asset");
    RegisterStruct<DictionaryData<Platform::TemplateRef>>("Zo.Managers.DictionaryData.Template");

    RegisterComponent<Events::ZoEventRaiser>("Zo.Managers.Events.ZoEventRaiser");
    RegisterComponent<Events::ZoEventTrigger>("Zo.Managers.Events.ZoEventTrigger");
    RegisterComponent<Zo::Utility::Timer>("Zo.Utility.Timer");
    RegisterComponent<Pool::PoolElement>("Zo.Managers.Pool.PoolElement");
    RegisterComponent<PoolingManager>("Zo.Managers.PoolingManager");
    RegisterComponent<RemoteConfigGetter>("Zo.Managers.RemoteConfigGetter");
    RegisterComponent<SDKManager>("Zo.Managers.SDKManager");

    // Types from here on are registered as assets, not components; AssetManager belongs to this
    // group, while PoolingManager and SDKManager above are components.
    RegisterAsset<Pool::PoolingAsset>("Zo.Managers.Pool.PoolingAsset");
    RegisterAsset<AssetManager>("Zo.Managers.AssetManager");
    RegisterAsset<ConfigVariable>("Zo.Managers.ConfigVariable");
    RegisterAsset<BoolVariable>("Zo.Managers.BoolVariable");
    RegisterAsset<FloatVariable>("Zo.Managers.FloatVariable");
    RegisterAsset<IntVariable>("Zo.Managers.IntVariable");
}

}  // namespace Zo
