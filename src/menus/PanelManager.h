#pragma once
#include "platform/core/Component.h"
#include "platform/core/Connection.h"
#include "platform/core/Ref.h"
#include "platform/ui/CanvasGroup.h"

namespace Platform {
template <class T>
class TypeBuilder;
class Routine;
}  // namespace Platform
namespace Zo::Managers::Events {
class EventArgs;
}

namespace Zo::Managers::Menu {

// One screen of the interface: a scene object with a canvas group that fades in and out on real
// time, so a paused game (time scale 0) still gets its menus. A panel that has faded out is
// inactive; one fading in takes touches only once it is fully visible.
class PanelManager : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<PanelManager>& t);

    // Takes the canvas group of the panel's own object. Overrides call this first.
    virtual void Initialize();
    // Activates the panel and fades it in from its current alpha. The argument is for subclasses.
    virtual void Appear(const Events::EventArgs* eventArgs);
    // Fades out from the current alpha and deactivates at the end; an inactive panel is left alone.
    virtual void Disappear();
    void StopAppearDisappearRoutine();

    // Without an argument, for authored controls.
    void Show() { Appear(nullptr); }
    Platform::CanvasGroup* Group() const { return canvasGroup.Get(); }
    bool IsFading() const { return appearDisappearRoutine.IsConnected(); }

    float appearTime = 0.3f;
    float disappearTime = 0.3f;

private:
    Platform::Routine FadeIn();
    Platform::Routine FadeOut();

    Platform::Ref<Platform::CanvasGroup> canvasGroup;
    Platform::Connection appearDisappearRoutine;
};

}  // namespace Zo::Managers::Menu
