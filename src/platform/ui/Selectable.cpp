/*
 * Decides whether a control may be operated and tracks the press, which starts only while it is
 * interactable.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/Reflection.h"
#include "platform/ui/CanvasGroup.h"

namespace Platform {

void Selectable::Reflect(TypeBuilder<Selectable>& t) { t.Field("interactable", &Selectable::interactable); }

bool Selectable::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && CanvasGroup::AllowsInteraction(GetGameObject());
}

void Selectable::OnPointerDown(const PointerEventData&) { pressed = IsInteractable(); }

// Clears without asking IsInteractable, so a control switched off while held still lets go.
void Selectable::OnPointerUp(const PointerEventData&) { pressed = false; }

}  // namespace Platform
