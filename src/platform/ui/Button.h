#pragma once
#include "platform/core/CallbackList.h"
#include "platform/ui/Selectable.h"

namespace Platform {

// Fires onClick when a press that began on it is released over it.
class Button final : public Selectable, public IPointerClickHandler {
public:
    static void Reflect(TypeBuilder<Button>& t);

    CallbackList<> onClick;

    void OnPointerClick(const PointerEventData& eventData) override;
    // A click from code, as if a finger had tapped it (ignored when not interactable).
    void Press();
};

}  // namespace Platform
