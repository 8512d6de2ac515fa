#include "boot/LevelOverview.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "core/game/GameManager.h"
#include "core/managers/Level.h"
#include "core/managers/MainManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "track/TrackMaster.h"

namespace Zo::Boot {

std::string ShowLevelFromAbove(int width, int height) {
    auto* main = Zo::Managers::MainManager::Instance();
    auto* manager = main ? main->GetGameManager() : nullptr;
    if (!manager || !manager->level.Get()) return "no level is loaded to show from above";
    Platform::GameObject* level = manager->level->GetGameObject();
    auto* master = level->GetComponentInChildren<Game::TrackMaster>();
    if (!master) return level->GetName() + " has no track to show from above";
    Platform::Camera* camera = Platform::Camera::Main();
    if (!camera) return "no main camera to show the level from above";

    // The track's extent is its ground: the slabs (ramps included) between the side walls.
    const int ground = Platform::Layers::NameToLayer("Ground");
    float x0 = std::numeric_limits<float>::max(), x1 = -x0, z0 = x0, z1 = -x0;
    for (Platform::BoxCollider* box : master->GetGameObject()->GetComponentsInChildren<Platform::BoxCollider>()) {
        if (box->GetGameObject()->GetLayer() != ground) continue;
        const Platform::Vector3 c = box->GetTransform()->TransformPoint(box->center);
        x0 = std::min(x0, c.x - box->size.x / 2);
        x1 = std::max(x1, c.x + box->size.x / 2);
        z0 = std::min(z0, c.z - box->size.z / 2);
        z1 = std::max(z1, c.z + box->size.z / 2);
    }
    if (x0 > x1) return level->GetName() + " has no ground to show from above";

    // The level's cameras would pull the view back to the car on the next frame; a picture takes
    // none, so they are simply left alone. A little margin keeps the walls inside the frame.
    const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
    const float halfHeight = std::max((z1 - z0) / 2, (x1 - x0) / 2 / aspect) * 1.04f;
    camera->orthographic = true;
    camera->orthographicSize = halfHeight;
    camera->nearClipPlane = 1;
    camera->farClipPlane = 400;
    // Looking straight down, the camera's up is +Z: the track runs up the picture as in play.
    camera->GetTransform()->SetPositionAndRotation({(x0 + x1) / 2, 200, (z0 + z1) / 2},
                                                   Platform::Quaternion::Euler(90, 0, 0));

    // The controls and the score are no part of the level.
    const std::vector<Platform::Canvas*> canvases = Platform::Canvas::AllCanvases();
    for (Platform::Canvas* canvas : canvases) canvas->GetGameObject()->SetActive(false);
    return {};
}

}  // namespace Zo::Boot
