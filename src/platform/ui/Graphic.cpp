/*
 * Finds the rectangle and canvas a graphic belongs to, null without a game object, and works out
 * its final opacity.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace Platform {

void Graphic::Reflect(TypeBuilder<Graphic>& t) {
    t.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

RectTransform* Graphic::GetRectTransform() const {
    return GetGameObject() ? GetGameObject()->GetComponent<RectTransform>() : nullptr;
}

Canvas* Graphic::GetCanvas() const {
    return GetGameObject() ? GetGameObject()->GetComponentInParent<Canvas>() : nullptr;
}

// A colour alpha of 0.5 under groups of 0.5 and 0.8 gives 0.2.
float Graphic::GetEffectiveAlpha() const { return color.a * CanvasGroup::EffectiveAlpha(GetGameObject()); }

}  // namespace Platform
