/*
 * Owns two process-wide random streams, each created on first use, so draws from one leave the
 * other's sequence alone.
 */
#include "core/utility/GameRandom.h"

#include "platform/devices/Random.h"

namespace Zo::Utility {

Platform::Random& GameRandom() {
    static Platform::Random random;
    return random;
}

Platform::Random& CosmeticRandom() {
    static Platform::Random random;
    return random;
}

}  // namespace Zo::Utility
