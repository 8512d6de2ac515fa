#pragma once
#include "platform/core/Layers.h"

namespace Zo::Extensions {

struct LayerMaskExtension {
    // True when bit `layer` (0..31) of the mask is set; layers outside that range are never in it.
    static bool Contains(Platform::LayerMask mask, int layer);
};

}  // namespace Zo::Extensions
