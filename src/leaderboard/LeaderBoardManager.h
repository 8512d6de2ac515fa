#pragma once
#include <string>
#include <vector>

#include "audio/AudioID.h"
#include "core/managers/ManagerInterfaces.h"
#include "core/pool/PoolID.h"
#include "leaderboard/ScoreData.h"
#include "leaderboard/Slot.h"
#include "platform/core/Ref.h"
#include "platform/devices/Random.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"

namespace Platform {
template <class T>
class TypeBuilder;
}
namespace Zo::LeaderBoard::Markov::Generator {
class NameGenerator;
}

namespace Zo::LeaderBoard {

// The board the player climbs after each won level. The rivals are made on the device at
// start-up: scores falling from maxScore in random steps of 10 to 19 down to 0, each with a made-up
// name, and the player stands on the first place whose rival scored no more than the player. Only
// a window of rows around the player is on screen, taken from pools. Showing the board with a
// higher total plays the climb: the rival rows scroll down behind the fixed "You" row by the places
// gained, a tick per row passed, while the player's score counts up; the new place counts once the
// scroll is over.
//
// The rivals come from a random stream of the board's own, seeded from the game's shared source
// without drawing from it: the race draws from that source, and a board must not change a race.
class LeaderBoardManager : public Platform::Component, public Managers::IScoreBoard {
public:
    static void Reflect(Platform::TypeBuilder<LeaderBoardManager>& t);
    static constexpr const char* DefaultOrderKey = "LB_ORDER";
    // The top score when none is authored.
    static constexpr int DefaultTopScore = 22373;
    // Every rival costs a made-up name at start-up; beyond this the start-up would crawl.
    static constexpr int MostTopScore = 200000;
    static constexpr float ClimbSeconds = 2.0f;
    static constexpr float PulseUpSeconds = 0.3f;
    static constexpr float PulseDownSeconds = 0.4f;
    static constexpr float PulseDownOvershoot = 7.0f;
    // Places shown above and below the player's row when the board stands still.
    static constexpr int RowsAround = 5;

    // Once at start-up, with the stored total: hides the panel, makes the rivals and places the
    // player (storing the place).
    void Initialize(int _score) override;
    // The rows around the player for newScore; a higher score than the board shows plays the climb.
    void ShowLeaderBoard(int newScore);
    void IncreaseOrder(int newScore) override { ShowLeaderBoard(newScore); }
    // Straight to the place for _score, nothing shown; then the panel is hidden.
    void ChangeScore(int _score);
    // The menu manager's leaderboard panel in or out.
    void CallLeaderBoard(bool show);
    // On to the next level through the loading screen, as a won level's next button does.
    void NextLevel();

    // The player's place, 1 the top. Setting it also stores it under playerPrefOrderKey.
    int ActiveOrder() const { return _activeOrder; }
    void SetActiveOrder(int value);

    const std::vector<ScoreData>& Entries() const { return fakeScoreData; }
    // The entry the player stands on; none before Initialize.
    const ScoreData* PlayerEntry() const;
    int ActiveScore() const { return activeScore; }
    int ChangedOrder() const { return changedOrder; }
    const std::vector<Platform::Ref<Slot>>& Rows() const { return slotsList; }
    Slot* YouSlot() const { return youSlot.Get(); }
    bool IsClimbing() const { return climb.IsActive(); }
    // Rows the running (or last) climb has passed, each with its tick.
    int RowsPassed() const { return rowsPassed; }

    void OnDestroy() override;

    // Authored.
    Platform::Ref<Platform::RectTransform> otherSlotParent;
    Platform::Ref<Platform::RectTransform> playerSlotParent;
    float playerMoveSize = 1.1f;
    std::string playerPrefOrderKey = DefaultOrderKey;
    float slotYHeight = 100.0f;
    int maxScore = 0;
    Managers::Pool::PoolID otherSlotId = Managers::Pool::PoolID::LBOtherSlot;
    Managers::Pool::PoolID playerSlotId = Managers::Pool::PoolID::LBPlayerSlot;
    bool soundEffect = true;
    Managers::AudioID boardSoundID = Managers::AudioID::Slot;

private:
    // The rivals and the player's place for a total; the panel is left as it is.
    void Build(int total);
    void generateFakeList();
    // The player leaves their entry and takes the first whose score is at most `score`.
    void MovePlayerTo(int score);
    int FirstAtOrBelow(int score) const;
    void ClearDisplay();
    Slot* PlaceRow(Managers::Pool::PoolID id, Platform::RectTransform* parent, int order, const std::string& name,
                   int score);
    void StartClimb(int newScore, int places);
    void SetScroll(float y);
    void ScrollUpdate();
    void Tick();
    void FinishClimb(int newScore);
    void FadeRowsOutsideTheWindow();
    float Pitch() const;
    const std::string& OrderKey();

    std::vector<ScoreData> fakeScoreData;
    Platform::Ref<Markov::Generator::NameGenerator> nameGenerator;
    Platform::Vector2 initialRectPos;
    Platform::Vector3 upActivePos;
    Platform::Ref<Slot> youSlot;
    Platform::Ref<Slot> otherSlot;
    std::vector<Platform::Ref<Slot>> slotsList;
    int playerIndex = -1;  // into fakeScoreData
    int tmpScore = 0;
    int activeScore = 0;
    int changedOrder = 0;
    int _activeOrder = 0;

    Platform::Random random;
    Platform::Sequence climb;
    float scrollY = 0;
    int climbPlaces = 0;
    int rowsPassed = 0;
};

}  // namespace Zo::LeaderBoard
