#pragma once
#include "core/game/LevelList.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Platform {
template <class T>
class TypeBuilder;
}
namespace Game {
class Level;
}

namespace Zo::Managers::Events {
class EventArgs;
}

namespace Zo::Managers::Game {

class ScoreController;

// Reacts to the level events: reloads the loader scene on finish and restart, starts a loaded
// level (at once, or with the first touch) and advances the stored level order on success.
class GameManager : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<GameManager>& t);
    // The most levels a game may author.
    static constexpr int MaxLevels = 100000;

    Platform::Ref<::Game::Level> level;  // set by the level itself as it starts up
    Platform::Ref<ScoreController> scoreController;
    int tutorialLevelCount = 0;
    int totalLevelCount = 0;
    bool shuffle = false;

    // Registers LoadLevel on LevelRestart and LevelFinish, then LevelSuccess and LevelLoaded, then
    // starts the score controller.
    void Initialize();
    void LoadLevel(const Events::EventArgs* args);
    void LevelLoaded(const Events::EventArgs* args);
    void StartGame(const Events::EventArgs* args);
    void LevelSuccess(const Events::EventArgs* args);
    // 0 .. totalLevelCount - 1.
    LevelList CreateLevelList() const;
};

}  // namespace Zo::Managers::Game
