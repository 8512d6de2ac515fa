/*
 * Registers a sprite's fields by name for reflection, with the pixel rectangle as separate
 * position and size that GetRect joins again.
 */
#include "platform/ui/Sprite.h"

#include "platform/core/Reflection.h"

namespace Platform {

void Sprite::Reflect(TypeBuilder<Sprite>& t) {
    t.Field("texture", &Sprite::texture)
        .Field("rectPosition", &Sprite::rectPosition)
        .Field("rectSize", &Sprite::rectSize)
        .Field("pivot", &Sprite::pivot)
        .Field("borderMin", &Sprite::borderMin)
        .Field("borderMax", &Sprite::borderMax)
        .Field("pixelsPerUnit", &Sprite::pixelsPerUnit);
}

}  // namespace Platform
