/*
 * Passes pointer downs, moves and ups on to the UI with their pointer id and position unchanged;
 * window and key events fall through to the default and do nothing.
 */
#include "platform/core/GameObject.h"
#include "platform/ui/UISystem.h"
#include "platform/window/Window.h"

namespace Platform {

void DeliverPointer(UISystem& ui, const WindowEvent& event) {
    switch (event.kind) {
        case WindowEvent::Kind::PointerDown: ui.InjectPointerDown(event.pointerId, event.position); break;
        case WindowEvent::Kind::PointerMove: ui.InjectPointerMove(event.pointerId, event.position); break;
        case WindowEvent::Kind::PointerUp: ui.InjectPointerUp(event.pointerId, event.position); break;
        default: break;
    }
}

}  // namespace Platform
