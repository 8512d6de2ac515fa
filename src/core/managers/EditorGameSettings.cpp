/*
 * Registers the control type, the start and debugger switches and the two panel delays with
 * reflection, each under the same name as its member.
 */
#include "core/managers/EditorGameSettings.h"

#include "platform/core/Reflection.h"

void EditorGameSettings::Reflect(Platform::TypeBuilder<EditorGameSettings>& t) {
    t.Field("controllerType", &EditorGameSettings::controllerType)
        .Field("startFromGameScene", &EditorGameSettings::startFromGameScene)
        .Field("ActivateDebugger", &EditorGameSettings::ActivateDebugger)
        .Field("failPanelAppearTime", &EditorGameSettings::failPanelAppearTime)
        .Field("successPanelAppearTime", &EditorGameSettings::successPanelAppearTime);
}
