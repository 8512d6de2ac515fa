/*
 * Turns a PoolID into its name and exposes the authored pool entries to reflection; the pooling
 * manager matches these names against poolName when a pool has to grow.
 */
#include "core/pool/PoolObject.h"

#include "core/pool/PoolID.h"
#include "platform/core/Reflection.h"

namespace Zo::Managers::Pool {

const char* PoolIDName(PoolID id) {
    // Indexed by the enum value, so the order must follow PoolID exactly: WaterSplash = 5 reads
    // the sixth string.
    static constexpr const char* names[PoolIDCount] = {
        "Currency",     "CurrencyDropElement", "CurrencyText", "TitanZ1Parked", "Car1Parked",   "WaterSplash",
        "Explosion",    "Car1Exploded",        "Car2Exploded", "Car2Parked",    "Car3Exploded", "Car3Parked",
        "Car4Exploded", "Car4Parked",          "Car5Exploded", "Car5Parked",    "LBPlayerSlot", "LBOtherSlot",
    };
    const int i = static_cast<int>(id);
    // The range check comes before the indexing, so a cast from a stray integer cannot read past
    // the table.
    return i >= 0 && i < PoolIDCount ? names[i] : "";
}

void PoolObject::Reflect(Platform::TypeBuilder<PoolObject>& t) {
    t.Field("objectTemplate", &PoolObject::objectTemplate)
        .Field("poolName", &PoolObject::poolName)
        .Field("objectCount", &PoolObject::objectCount, 0, PoolObject::MaxObjectCount)
        .Field("goBackOnDisable", &PoolObject::goBackOnDisable);
}

void PoolingAsset::Reflect(Platform::TypeBuilder<PoolingAsset>& t) {
    t.Field("poolObjects", &PoolingAsset::poolObjects);
}

}  // namespace Zo::Managers::Pool
