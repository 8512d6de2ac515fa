#pragma once
#include "platform/core/DataAsset.h"

namespace Platform {
template <class T>
class TypeBuilder;
}

// How the player controls the game; read by the level start and the tutorial.
enum class ControllerType { None = 0, Tap = 1, HoldDown = 2, Swipe = 3, Swerve = 4, HorizontalSwerve = 5 };

// Authored game settings: control type and panel delays.
class EditorGameSettings : public Platform::DataAsset {
public:
    static void Reflect(Platform::TypeBuilder<EditorGameSettings>& t);

    ControllerType controllerType = ControllerType::HoldDown;
    bool startFromGameScene = false;
    bool ActivateDebugger = false;
    float failPanelAppearTime = 1.0f;
    float successPanelAppearTime = 1.0f;
};
