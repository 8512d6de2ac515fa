/*
 * Tests a layer's bit after a range check, keeping the shift defined.
 */
#include "track/LayerMaskExtension.h"

namespace Zo::Extensions {

bool LayerMaskExtension::Contains(Platform::LayerMask mask, int layer) {
    return layer >= 0 && layer < Platform::Layers::Count && (mask.value & (1u << layer)) != 0;
}

}  // namespace Zo::Extensions
