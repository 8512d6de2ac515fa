/*
 * Turns an object path into a tap: it finds the object, checks that it has a rectangle and is
 * active, then queues a down and an up at its centre. Each failed check returns a message and
 * queues nothing.
 */
#include "boot/ScreenTap.h"

#include "boot/GameHost.h"
#include "boot/MenuHand.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/math/Vector3.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

namespace Zo::Boot {

std::string TapObject(GameHost& game, const std::string& path) {
    Platform::GameObject* target = FindByPath(game.GetEngine().Scenes(), path);
    if (!target) return "no object " + path + " to tap (or it is not shown)";
    auto* rect = target->GetComponent<Platform::RectTransform>();
    Platform::UISystem* ui = game.GetEngine().GetSystem<Platform::UISystem>();
    if (!rect || !ui) return path + " is not on the screen: it has no UI rectangle";
    if (!target->IsActiveInHierarchy()) return path + " is not shown, so it cannot be tapped";
    ui->UpdateLayout();
    Platform::Vector3 corners[4];
    rect->GetWorldCorners(corners);
    // Corners 0 and 2 are taken as opposite, so their mean is the middle: (100, 40) and (300, 120)
    // give (200, 80).
    const Platform::Vector2 centre{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
    ui->InjectPointerDown(0, centre);
    ui->InjectPointerUp(0, centre);
    return {};
}

}  // namespace Zo::Boot
