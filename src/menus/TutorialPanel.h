#pragma once
#include <vector>

#include "core/managers/EditorGameSettings.h"
#include "menus/PanelManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

// The hint for the game's touch control, shown until the level starts and again after every
// level change. One hint per control kind, in the order of the kinds (Tap first).
class TutorialPanel : public Zo::Managers::Menu::PanelManager {
public:
    static void Reflect(Platform::TypeBuilder<TutorialPanel>& t);

    void Initialize() override;
    void LevelStart(const Zo::Managers::Events::EventArgs* args);
    void LevelChanged(const Zo::Managers::Events::EventArgs* args);
    void LevelLoaded(const Zo::Managers::Events::EventArgs* args);

    std::vector<Platform::Ref<Platform::GameObject>> tutorialPanels;
    // The hint shown, -1 for none.
    int tutorialId = -1;

private:
    ControllerType controllerType() const;
};
