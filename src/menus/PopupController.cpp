/*
 * Answers a successful parking with the pop-up that matches its quality band. The event brings the
 * band as an integer, OnParked uses it as an index into popups, and ShowPopup chains two scale
 * tweens, the second started when the first completes. Nothing shows until Initialize has
 * registered the listener.
 */
#include "menus/PopupController.h"

#include <string>

#include "core/events/EventArgs.h"
#include "core/events/EventManager.h"
#include "core/events/Listener.h"
#include "core/managers/MainManager.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/tween/TweenManager.h"

using Zo::Managers::MainManager;
using Zo::Managers::Events::EventTypes;
using Zo::Managers::Events::Listener;

void PopupController::Reflect(Platform::TypeBuilder<PopupController>& t) {
    t.Field("popups", &PopupController::popups)
        .Field("showDuration", &PopupController::showDuration)
        .Field("waitDuration", &PopupController::waitDuration)
        .Field("hideDuration", &PopupController::hideDuration)
        .Field("showEase", &PopupController::showEase)
        .Field("hideEase", &PopupController::hideEase);
}

void PopupController::Initialize() {
    if (Zo::Managers::EventManager* bus = MainManager::Events())
        bus->Register(EventTypes::SuccessPark, Listener::Make(this, &PopupController::OnParked));
}

void PopupController::OnParked(const Zo::Managers::Events::EventArgs* args) {
    // The cast gives null for a missing argument as well as for one of another type.
    const auto* band = dynamic_cast<const Zo::Managers::Events::IntArgs*>(args);
    if (!band) return;
    // The range is tested before the entry is read. With three pop-ups, band 2 is the last valid
    // one and band 3 is logged; an empty slot counts as missing too.
    if (band->value < 0 || static_cast<size_t>(band->value) >= popups.size() || !popups[static_cast<size_t>(band->value)]) {
        // Spots with more bands than pop-ups: the parking still counts, it is only not praised.
        Platform::Log("PopupController: no pop-up for parking band " + std::to_string(band->value));
        return;
    }
    ShowPopup(popups[static_cast<size_t>(band->value)].Get());
}

namespace {
// All three axes follow x, so the scale stays uniform.
Platform::Tween ScaleTo(Platform::Ref<Platform::Transform> target, float scale, float duration, Platform::Ease ease) {
    return Platform::Tweens()
        .To([target] { return target ? target->GetLocalScale().x : 0.0f; },
            [target](float s) {
                if (target) target->SetLocalScale(Platform::Vector3(s, s, s));
            },
            scale, duration)
        .SetEase(ease);
}
}  // namespace

void PopupController::ShowPopup(Platform::Transform* popup) {
    if (!popup) return;
    ++shown;
    Platform::Ref<Platform::Transform> target = popup;
    // Copied because the completion runs later and holds no pointer to the controller; changes to
    // the fields do not reach a pop-up already started.
    const float hide = hideDuration, wait = waitDuration;
    const Platform::Ease out = hideEase;
    // With the default times a pop-up takes 0.25 s to grow, stays 0.6 s and shrinks in 0.2 s, 1.05
    // s in all.
    ScaleTo(target, 1.0f, showDuration, showEase).OnComplete([target, hide, wait, out] {
        ScaleTo(target, 0.0f, hide, out).SetDelay(wait);
    });
}
