#include "menus/TutorialPanel.h"

#include "core/events/EventManager.h"
#include "core/events/Listener.h"
#include "core/managers/MainManager.h"
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Reflection.h"

using Zo::Managers::MainManager;
using Zo::Managers::Events::EventTypes;
using Zo::Managers::Events::Listener;

void TutorialPanel::Reflect(Platform::TypeBuilder<TutorialPanel>& t) {
    t.Base<PanelManager>();
    t.Field("tutorialPanels", &TutorialPanel::tutorialPanels);
}

ControllerType TutorialPanel::controllerType() const {
    MainManager* main = MainManager::Instance();
    const EditorGameSettings* settings = main ? main->GetEditorGameSettings() : nullptr;
    // The level start waits for a touch without settings, as it does for this kind.
    return settings ? settings->controllerType : ControllerType::HoldDown;
}

void TutorialPanel::Initialize() {
    PanelManager::Initialize();
    if (Zo::Managers::EventManager* bus = MainManager::Events()) {
        bus->Register(EventTypes::LevelStart, Listener::Make(this, &TutorialPanel::LevelStart));
        bus->Register(EventTypes::LevelFinish, Listener::Make(this, &TutorialPanel::LevelChanged));
        bus->Register(EventTypes::LevelRestart, Listener::Make(this, &TutorialPanel::LevelChanged));
        // At start-up the panel is not running yet and its fade cannot start; like the game panel
        // it fades in again once the level is there.
        bus->Register(EventTypes::LevelLoaded, Listener::Make(this, &TutorialPanel::LevelLoaded));
    }
    const int kind = static_cast<int>(controllerType());
    tutorialId = kind - 1;
    if (tutorialId >= 0) {
        if (static_cast<size_t>(tutorialId) < tutorialPanels.size() && tutorialPanels[static_cast<size_t>(tutorialId)])
            tutorialPanels[static_cast<size_t>(tutorialId)]->SetActive(true);
        else
            Platform::Log("TutorialPanel: no hint authored for control kind " + std::to_string(kind) +
                          "; the panel shows none");
    }
    Appear(nullptr);
}

void TutorialPanel::LevelStart(const Zo::Managers::Events::EventArgs*) { GetGameObject()->SetActive(false); }

void TutorialPanel::LevelLoaded(const Zo::Managers::Events::EventArgs*) {
    // A level that started before it loaded (a control kind that starts at once) keeps it hidden.
    if (GetGameObject()->IsActiveSelf()) Appear(nullptr);
}

void TutorialPanel::LevelChanged(const Zo::Managers::Events::EventArgs*) { GetGameObject()->SetActive(true); }
