#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/tween/Ease.h"

namespace Platform {
template <class T>
class TypeBuilder;
}
namespace Zo::Managers::Events {
class EventArgs;
}

// The words that praise a parking: pop-up i for the quality band i of the spots (the better the
// band, the higher its number). Each one scales in, stays a moment and scales out; at rest it is
// at scale 0.
class PopupController : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<PopupController>& t);

    // Called by the game panel.
    void Initialize();
    // SuccessPark, with the band reached as an IntArgs; anything else shows nothing.
    void OnParked(const Zo::Managers::Events::EventArgs* args);
    void ShowPopup(Platform::Transform* popup);
    int ShownCount() const { return shown; }

    std::vector<Platform::Ref<Platform::Transform>> popups;
    float showDuration = 0.25f;
    float waitDuration = 0.6f;
    float hideDuration = 0.2f;
    Platform::Ease showEase = Platform::Ease::OutBack;
    Platform::Ease hideEase = Platform::Ease::InBack;

private:
    int shown = 0;
};
