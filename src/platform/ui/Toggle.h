#pragma once
#include "platform/core/CallbackList.h"
#include "platform/core/Ref.h"
#include "platform/ui/Selectable.h"

namespace Platform {

class Graphic;

// An on/off switch flipped by a click. The check graphic, if any, is enabled while the toggle is on.
class Toggle final : public Selectable, public IPointerClickHandler {
public:
    static void Reflect(TypeBuilder<Toggle>& t);

    Ref<Graphic> graphic;
    CallbackList<bool> onValueChanged;

    bool IsOn() const { return isOn; }
    // Notifies onValueChanged when the state changes.
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);

    void OnEnable() override { ShowState(); }
    void OnPointerClick(const PointerEventData& eventData) override;

private:
    void ShowState();
    bool isOn = false;
};

}  // namespace Platform
