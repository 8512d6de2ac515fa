/*
 * Once loading is complete, a level registers itself with the game manager and then initialises
 * its components, in that order so that they can already reach the level there. A level root only
 * logs its name.
 */
#include "core/managers/Level.h"

#include "core/game/GameManager.h"
#include "core/managers/IInitializable.h"
#include "core/managers/MainManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"

namespace Game {

void Level::Reflect(Platform::TypeBuilder<Level>& t) {
    t.Base<Zo::Managers::Game::ZoBehaviour>().Field("runInitializer", &Level::runInitializer);
}

void Level::OnSceneLoadComplete() {
    auto* main = Zo::Managers::MainManager::Instance();
    // Without a main or game manager the registration is skipped, but the components are still
    // initialised.
    if (auto* game = main ? main->GetGameManager() : nullptr) game->level = this;
    RunInitializer();
}

void Level::RunInitializer() {
    if (!runInitializer) return;
    // Active components only, in hierarchy order; collect first, since Initialize may add more.
    auto found = GetGameObject()->GetComponentsInChildren<Interfaces::IInitializable>(false);
    // Held as Refs because one Initialize may destroy a component later in the list; that entry
    // then resolves to null and is skipped.
    std::vector<Platform::Ref<Platform::Component>> refs;
    for (auto* i : found)
        if (auto* c = dynamic_cast<Platform::Component*>(i); c && c->IsEnabled()) refs.emplace_back(c);
    for (auto& r : refs)
        if (auto* c = r.Get())
            if (auto* i = dynamic_cast<Interfaces::IInitializable*>(c)) i->Initialize();
}

void LevelRoot::Reflect(Platform::TypeBuilder<LevelRoot>& t) { t.Base<Zo::Managers::Game::ZoBehaviour>(); }

void LevelRoot::OnSceneLoadComplete() { Platform::Log("Initalized Level: " + GetName()); }

}  // namespace Game
