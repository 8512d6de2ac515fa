#pragma once

namespace Zo::Managers::Pool {

// Pools by content. The values index the authored pool entries, so they never change.
enum class PoolID : int {
    Currency = 0,
    CurrencyDropElement = 1,
    CurrencyText = 2,
    TitanZ1Parked = 3,
    Car1Parked = 4,
    WaterSplash = 5,
    Explosion = 6,
    Car1Exploded = 7,
    Car2Exploded = 8,
    Car2Parked = 9,
    Car3Exploded = 10,
    Car3Parked = 11,
    Car4Exploded = 12,
    Car4Parked = 13,
    Car5Exploded = 14,
    Car5Parked = 15,
    LBPlayerSlot = 16,
    LBOtherSlot = 17,
};

inline constexpr int PoolIDCount = 18;

// "Currency", ...; "" for a value outside the enumeration.
const char* PoolIDName(PoolID id);

}  // namespace Zo::Managers::Pool
