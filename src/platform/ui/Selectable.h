#pragma once
#include "platform/core/Component.h"
#include "platform/ui/PointerEvents.h"

namespace Platform {

template <class T>
class TypeBuilder;

// Base of the controls a finger can operate. A control is interactable when its own flag is set,
// it is active and enabled, and no canvas group above it forbids interaction. It remembers
// whether a finger is holding it, for the renderer's pressed look.
class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    static void Reflect(TypeBuilder<Selectable>& t);

    bool interactable = true;

    bool IsInteractable() const;
    bool IsPressed() const { return pressed; }

    void OnPointerDown(const PointerEventData& eventData) override;
    void OnPointerUp(const PointerEventData& eventData) override;
    void OnDisable() override { pressed = false; }

private:
    bool pressed = false;
};

}  // namespace Platform
