#pragma once
#include "platform/core/Component.h"

namespace Platform {
class Routine;
template <class T>
class TypeBuilder;
}  // namespace Platform

namespace Zo::Managers::Scene {

// For entering the game from "EmptyScene": clears every other scene but the manager scene, then
// (loading "ManagerScene" when it is absent) starts the managers and drops the empty scene.
class SceneUnloader : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<SceneUnloader>& t);
    void Start() override;
    Platform::Routine UnloadScenes();
};

}  // namespace Zo::Managers::Scene
