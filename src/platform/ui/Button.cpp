/*
 * Turns a click, from a pointer or from code, into a call of the onClick list while the button is
 * interactable.
 */
#include "platform/ui/Button.h"

#include "platform/core/Reflection.h"

namespace Platform {

void Button::Reflect(TypeBuilder<Button>& t) {
    t.Base<Selectable>();
    t.Field("onClick", &Button::onClick);
    t.Method("Press", &Button::Press);
}

void Button::OnPointerClick(const PointerEventData&) { Press(); }

void Button::Press() {
    if (IsInteractable()) onClick.Invoke();
}

}  // namespace Platform
