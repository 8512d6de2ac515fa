/*
 * Shows, hides and reports on the developer overlay. SetDebugOverlay makes the canvas the first
 * time it is asked to show it, then just switches it on or off; DebugOverlayShown reads that
 * switch back. Both share one Overlay record kept in the engine's state, so it belongs to an
 * engine and not to the process.
 */
#include "boot/DebugOverlay.h"

#include "boot/GameHost.h"
#include "core/managers/MainManager.h"
#include "platform/content/ContentDatabase.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Instantiate.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneManager.h"

#include <string>

namespace Zo::Boot {

namespace {
constexpr const char* OverlayTemplate = "templates/ui/DebuggerCanvas";

struct Overlay {
    Platform::Ref<Platform::GameObject> canvas;
};
}  // namespace

bool SetDebugOverlay(GameHost& game, bool shown) {
    Overlay& overlay = game.GetEngine().State<Overlay>();
    if (!overlay.canvas) {
        // Hiding an overlay that was never made succeeds without making one.
        if (!shown) return true;
        Platform::GameObject* made = nullptr;
        if (Platform::GameObject* original = game.Content().GetTemplate(OverlayTemplate))
            made = Platform::Instantiate(original);
        if (!made) {
            Platform::Log(std::string("DebugOverlay: cannot make ") + OverlayTemplate + "; no overlay");
            return false;
        }
        // Beside the managers, so a level change does not take it away.
        if (Managers::MainManager* main = Managers::MainManager::Instance())
            game.GetEngine().Scenes().MoveGameObjectToScene(made, main->GetGameObject()->GetScene());
        // Stored only once the canvas exists, so after a failure the next call tries again.
        overlay.canvas = made;
    }
    overlay.canvas->SetActive(shown);
    return true;
}

bool DebugOverlayShown() {
    if (!Platform::Engine::HasCurrent()) return false;
    const Overlay& overlay = Platform::Engine::Current().State<Overlay>();
    return overlay.canvas && overlay.canvas->IsActiveSelf();
}

}  // namespace Zo::Boot
