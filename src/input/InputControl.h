#pragma once
#include "platform/core/Component.h"
#include "platform/ui/PointerEvents.h"

namespace Platform {
template <class T>
class TypeBuilder;
}

namespace Zo::InputSystem {

// Base of the on-screen touch controls. The UI event system delivers the press, the drags and the
// release on the control's input area; whoever else drives the game (a player bot) goes through the
// same handlers, by injecting pointer events into the UI system or by calling them directly.
class InputControl : public Platform::Component,
                     public Platform::IPointerDownHandler,
                     public Platform::IDragHandler,
                     public Platform::IPointerUpHandler {
public:
    static void Reflect(Platform::TypeBuilder<InputControl>& t);

    virtual void Initialize() {}
    // Whether the input area takes touches.
    virtual void SetInput(bool enabled) { (void)enabled; }

    void OnPointerDown(const Platform::PointerEventData& eventData) override { (void)eventData; }
    void OnDrag(const Platform::PointerEventData& eventData) override { (void)eventData; }
    void OnPointerUp(const Platform::PointerEventData& eventData) override { (void)eventData; }
};

}  // namespace Zo::InputSystem
