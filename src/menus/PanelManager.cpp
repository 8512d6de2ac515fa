/*
 * Fades a panel in and out with a coroutine that moves the alpha of its canvas group a little each
 * frame. Initialize has to come first, since both fades work on the group it finds. Appear and
 * Disappear stop the running fade before they start their own, so a single routine drives the
 * alpha and a reversed fade carries on from the value already reached.
 */
#include "menus/PanelManager.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/Routine.h"
#include "platform/core/Time.h"
#include "platform/ui/CanvasGroup.h"

namespace Zo::Managers::Menu {

void PanelManager::Reflect(Platform::TypeBuilder<PanelManager>& t) {
    t.Field("appearTime", &PanelManager::appearTime).Field("disappearTime", &PanelManager::disappearTime);
    // The name "Appear" leads to Show, which needs no argument and passes on to the virtual
    // Appear, so a subclass's override still runs.
    t.Method("Initialize", &PanelManager::Initialize)
        .Method("Appear", &PanelManager::Show)
        .Method("Disappear", &PanelManager::Disappear);
}

void PanelManager::Initialize() {
    // With no group found, both fade loops are skipped: the panel shows at once and is deactivated
    // at once.
    canvasGroup = GetGameObject()->GetComponent<Platform::CanvasGroup>();
    if (!canvasGroup) Platform::Log("PanelManager: " + Description() + " has no canvas group; it cannot fade");
}

void PanelManager::Appear(const Events::EventArgs*) {
    StopAppearDisappearRoutine();
    // Activated before the routine starts, because the fade runs on this object.
    GetGameObject()->SetActive(true);
    appearDisappearRoutine = StartRoutine(FadeIn());
}

void PanelManager::Disappear() {
    if (!GetGameObject()->IsActiveSelf()) return;
    StopAppearDisappearRoutine();
    appearDisappearRoutine = StartRoutine(FadeOut());
}

void PanelManager::StopAppearDisappearRoutine() {
    if (appearDisappearRoutine.IsConnected()) appearDisappearRoutine.Disconnect();
    appearDisappearRoutine = {};
}

Platform::Routine PanelManager::FadeIn() {
    // The group keeps its flags while the alpha climbs: a panel coming back takes no touch half seen.
    while (canvasGroup && canvasGroup->GetAlpha() < 1.0f) {
        // A zero duration would divide by zero; it means "at once".
        const float step = appearTime > 0 ? Platform::Time::UnscaledDeltaTime() / appearTime : 1.0f;
        // With appearTime 0.3 and a frame of 0.03 s each step adds 0.1; a fade starting at alpha
        // 0.5 needs half the time.
        canvasGroup->SetAlpha(canvasGroup->GetAlpha() + step);
        co_await Platform::NextFrame{};
    }
    if (canvasGroup) {
        canvasGroup->blocksRaycasts = true;
        canvasGroup->interactable = true;
    }
}

Platform::Routine PanelManager::FadeOut() {
    while (canvasGroup && canvasGroup->GetAlpha() > 0.0f) {
        const float step = disappearTime > 0 ? Platform::Time::UnscaledDeltaTime() / disappearTime : 1.0f;
        canvasGroup->SetAlpha(canvasGroup->GetAlpha() - step);
        co_await Platform::NextFrame{};
    }
    if (canvasGroup) {
        // Input goes off once the alpha is down to 0 and stays off through the next full fade-in.
        canvasGroup->blocksRaycasts = false;
        canvasGroup->interactable = false;
    }
    // Deactivating ends this routine with its component; nothing follows.
    GetGameObject()->SetActive(false);
}

}  // namespace Zo::Managers::Menu
