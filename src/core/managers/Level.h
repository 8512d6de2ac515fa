#pragma once
#include "core/managers/ZoBehaviour.h"

namespace Game {

// The root of every level: starts the level's initialisable components in hierarchy order.
class Level : public Zo::Managers::Game::ZoBehaviour {
public:
    static void Reflect(Platform::TypeBuilder<Level>& t);

    bool runInitializer = true;

    void OnSceneLoadComplete() override;
    void RunInitializer();
};

// Sits on the root of every level template; disposing it only ends its use.
class LevelRoot : public Zo::Managers::Game::ZoBehaviour {
public:
    static void Reflect(Platform::TypeBuilder<LevelRoot>& t);
    void OnSceneLoadComplete() override;
    void Dispose() {}
};

}  // namespace Game
