/*
 * Collects a level's score and money from bus events and adds the score to a stored total when the
 * level succeeds. EarnScore and EarnMoney fill the level's counters, LevelSuccess moves the score
 * into the total, and LevelLoaded clears both counters for the next level. The leaderboard gets
 * the total at Initialize and again in ShowNewScore, not at the moment it changes.
 */
#include "core/economy/ScoreController.h"

#include <limits>

#include "core/economy/Currency.h"
#include "core/events/EventArgs.h"
#include "core/events/EventManager.h"
#include "core/events/Listener.h"
#include "core/managers/MainManager.h"
#include "core/managers/ManagerInterfaces.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/prefs/PlayerPrefs.h"

namespace Zo::Managers::Game {

using Currencies::ClampedSum;
using Events::EventTypes;
using Events::Listener;

void ScoreController::Reflect(Platform::TypeBuilder<ScoreController>& t) {
    constexpr int Most = std::numeric_limits<int>::max();
    t.Field("scoreDataPrefKey", &ScoreController::scoreDataPrefKey)
        .Field("tmpScore", &ScoreController::tmpScore, 0, Most)
        .Field("earnedMoney", &ScoreController::earnedMoney, 0, Most)
        .Field("score", &ScoreController::score, 0, Most);
    t.Method("ShowNewScore", &ScoreController::ShowNewScore);
}

const std::string& ScoreController::Key() {
    // With no key the total would be stored nowhere and lost at the next start.
    if (scoreDataPrefKey.empty()) {
        // The default is written into the field below, so this message appears once and later
        // calls return the same key.
        Platform::Log(std::string("ScoreController: no score key is authored; the total is kept under \"") +
                      DefaultScoreKey + "\"");
        scoreDataPrefKey = DefaultScoreKey;
    }
    return scoreDataPrefKey;
}

void ScoreController::Initialize() {
    if (EventManager* bus = MainManager::Events()) {
        bus->Register(EventTypes::LevelSuccess, Listener::Make(this, &ScoreController::LevelSuccess));
        bus->Register(EventTypes::LevelLoaded, Listener::Make(this, &ScoreController::ResetTempScore));
        bus->Register(EventTypes::EarnScore, Listener::Make(this, &ScoreController::EarnScore));
        bus->Register(EventTypes::EarnMoney, Listener::Make(this, &ScoreController::EarnMoney));
    }
    // Replaces any authored score; the board must come after it to receive the stored total.
    score = Currencies::ReadStoredAmount(Key());
    if (IScoreBoard* board = Board()) board->Initialize(score);
}

void ScoreController::ShowNewScore() {
    if (IScoreBoard* board = Board()) board->IncreaseOrder(score);
}

// Looked up on each use and not cached, with a check at each step, so a missing main manager, menu
// manager or board just means nothing is shown.
IScoreBoard* ScoreController::Board() {
    MainManager* main = MainManager::Instance();
    IMenuManager* menus = main ? main->GetMenuManager() : nullptr;
    return menus ? menus->ScoreBoard() : nullptr;
}

void ScoreController::ResetTempScore(const Events::EventArgs*) {
    tmpScore = 0;
    earnedMoney = 0;
}

void ScoreController::EarnScore(const Events::EventArgs* args) {
    // The clamped sum also takes negative values: -10 on a level score of 4 leaves 0.
    if (const auto* earned = dynamic_cast<const Events::IntArgs*>(args)) tmpScore = ClampedSum(tmpScore, earned->value);
}

void ScoreController::EarnMoney(const Events::EventArgs* args) {
    if (const auto* earned = dynamic_cast<const Events::IntArgs*>(args))
        earnedMoney = ClampedSum(earnedMoney, earned->value);
}

// With a total of 120 and a level score of 30, 150 is stored. The level's score is not cleared
// here but at the next LevelLoaded, so a second LevelSuccess before then would add it again.
void ScoreController::LevelSuccess(const Events::EventArgs*) { SetScore(ClampedSum(score, tmpScore)); }

// Changes to the total go through here after start-up, which keeps the field and the store equal.
void ScoreController::SetScore(int value) {
    score = value;
    Platform::PlayerPrefs::SetInt(Key(), score);
}

}  // namespace Zo::Managers::Game
