/*
 * Flips a switch on click, keeping its state, check graphic and listeners in step.
 */
#include "platform/ui/Toggle.h"

#include "platform/core/Reflection.h"
#include "platform/ui/Graphic.h"

namespace Platform {

void Toggle::Reflect(TypeBuilder<Toggle>& t) {
    t.Base<Selectable>();
    t.Field("isOn", &Toggle::isOn).Field("graphic", &Toggle::graphic).Field("onValueChanged", &Toggle::onValueChanged);
    t.Method("SetIsOn", &Toggle::SetIsOn);
}

void Toggle::SetIsOn(bool value) {
    // Setting the current state again neither notifies nor touches the graphic.
    if (value == isOn) return;
    SetIsOnWithoutNotify(value);
    // State and graphic are already updated here, so a listener reading IsOn gets the new value.
    onValueChanged.Invoke(isOn);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    isOn = value;
    ShowState();
}

void Toggle::ShowState() {
    if (Graphic* g = graphic.Get()) g->SetEnabled(isOn);
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) SetIsOn(!isOn);
}

}  // namespace Platform
