#pragma once
#include "platform/core/Component.h"
#include "platform/math/Color.h"

namespace Platform {

template <class T>
class TypeBuilder;
class Canvas;
class RectTransform;

// Base of everything a canvas draws. A graphic that is a ray-cast target takes touches inside its
// rectangle; the renderer reads the colour and the alpha of the canvas groups above it.
class Graphic : public Component {
public:
    static void Reflect(TypeBuilder<Graphic>& t);

    Color color = Color::white();
    bool raycastTarget = true;

    RectTransform* GetRectTransform() const;
    // The nearest canvas above (or on) this object.
    Canvas* GetCanvas() const;
    // Colour alpha times the canvas groups' alpha.
    float GetEffectiveAlpha() const;
};

}  // namespace Platform
