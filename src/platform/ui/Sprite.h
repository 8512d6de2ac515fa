#pragma once
#include <string>

#include "platform/core/DataAsset.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"

namespace Platform {

template <class T>
class TypeBuilder;

// A picture cut out of a texture. Sizes are texture pixels, origin bottom-left; a zero size means
// the whole texture. The border (left/bottom, right/top) is the part kept unstretched by sliced
// images.
class Sprite : public DataAsset {
public:
    static void Reflect(TypeBuilder<Sprite>& t);

    std::string texture;  // content path of the image file
    Vector2 rectPosition;
    Vector2 rectSize;
    Vector2 pivot{0.5f, 0.5f};
    Vector2 borderMin;
    Vector2 borderMax;
    float pixelsPerUnit = 100.0f;

    Rect GetRect() const { return Rect(rectPosition, rectSize); }
};

}  // namespace Platform
