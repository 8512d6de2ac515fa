/*
 * Exposes a scoring band's two limits and two rewards to reflection under their field names.
 */
#include "track/ParkSegment.h"

#include "platform/core/Reflection.h"

void ParkSegment::Reflect(Platform::TypeBuilder<ParkSegment>& t) {
    t.Field("distance", &ParkSegment::distance)
        .Field("angleDif", &ParkSegment::angleDif)
        .Field("score", &ParkSegment::score)
        .Field("money", &ParkSegment::money);
}
