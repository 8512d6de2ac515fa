#pragma once
#include <string>

#include "platform/core/Component.h"

namespace Platform {
template <class T>
class TypeBuilder;
}
namespace Zo::Managers::Events {
class EventArgs;
}
namespace Zo::Managers {
class IScoreBoard;
}

namespace Zo::Managers::Game {

// The score in two layers: what the current level has earned (score and money, cleared at every
// level load) and the stored total, which a level success adds the level's score to. The level's
// money waits here until the win reward hands it to the wallet.
class ScoreController : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<ScoreController>& t);
    static constexpr const char* DefaultScoreKey = "_PLAYER_SCORE";

    std::string scoreDataPrefKey = DefaultScoreKey;

    // Called by the game manager: registers LevelSuccess, ResetTempScore (on LevelLoaded),
    // EarnScore and EarnMoney, then reads the stored total and hands it to the leaderboard.
    void Initialize();
    // The leaderboard is being shown: it climbs to the current total.
    void ShowNewScore();
    void ResetTempScore(const Events::EventArgs* args);
    // Both take an IntArgs; anything else is ignored.
    void EarnScore(const Events::EventArgs* args);
    void EarnMoney(const Events::EventArgs* args);
    void LevelSuccess(const Events::EventArgs* args);

    int TmpScore() const { return tmpScore; }
    int EarnedMoney() const { return earnedMoney; }
    int Score() const { return score; }

private:
    // Also writes the store.
    void SetScore(int value);
    const std::string& Key();
    // The menus' leaderboard, reached through the main manager; none in a world without one.
    static IScoreBoard* Board();

    int tmpScore = 0;
    int earnedMoney = 0;
    int score = 0;
};

}  // namespace Zo::Managers::Game
