#include "leaderboard/LeaderBoardManager.h"

#include <algorithm>
#include <cmath>

#include "audio/AudioManager.h"
#include "core/events/EventRunner.h"
#include "core/managers/MainManager.h"
#include "core/pool/PoolElement.h"
#include "core/pool/PoolingManager.h"
#include "core/utility/GameRandom.h"
#include "leaderboard/NameGenerator.h"
#include "leaderboard/Slot.h"
#include "menus/CurrencyPanel.h"
#include "menus/MenuManager.h"
#include "menus/Panels.h"
#include "menus/PanelManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace Zo::LeaderBoard {

using Managers::Pool::PoolID;

namespace {
// Mixed into the shared source's state, so the board's stream is not a copy of the race's.
constexpr std::uint64_t BoardSalt = 0x4c42u << 16 | 0x6f72u;
}  // namespace

void LeaderBoardManager::Reflect(Platform::TypeBuilder<LeaderBoardManager>& t) {
    t.Field("otherSlotParent", &LeaderBoardManager::otherSlotParent)
        .Field("playerSlotParent", &LeaderBoardManager::playerSlotParent)
        .Field("playerMoveSize", &LeaderBoardManager::playerMoveSize, 0.1f, 10.0f)
        .Field("playerPrefOrderKey", &LeaderBoardManager::playerPrefOrderKey)
        // A pitch of nothing would stack every row on one line and divide the ticks by zero.
        .Field("slotYHeight", &LeaderBoardManager::slotYHeight, 1.0f, 10000.0f)
        .Field("maxScore", &LeaderBoardManager::maxScore, 0, MostTopScore)
        .Field("otherSlotId", &LeaderBoardManager::otherSlotId)
        .Field("playerSlotId", &LeaderBoardManager::playerSlotId)
        .Field("soundEffect", &LeaderBoardManager::soundEffect)
        .Field("boardSoundID", &LeaderBoardManager::boardSoundID);
    t.Method("NextLevel", &LeaderBoardManager::NextLevel);
}

// ----- the list

void LeaderBoardManager::Initialize(int _score) {
    CallLeaderBoard(false);
    Build(_score);
}

void LeaderBoardManager::Build(int total) {
    nameGenerator = GetGameObject()->GetComponent<Markov::Generator::NameGenerator>();
    if (nameGenerator) nameGenerator->Prepare();
    else Platform::Log("LeaderBoardManager: no name generator on " + Description() + "; the rivals have no names");
    if (playerSlotParent) initialRectPos = playerSlotParent->GetAnchoredPosition();
    activeScore = std::max(0, total);
    random.Seed(Utility::GameRandom().State() ^ BoardSalt);
    if (nameGenerator) nameGenerator->SetRandomSeed(static_cast<int>(random.NextUInt() & 0x7fffffffu));
    generateFakeList();
    playerIndex = -1;
    MovePlayerTo(activeScore);
}

void LeaderBoardManager::generateFakeList() {
    fakeScoreData.clear();
    tmpScore = maxScore > 0 ? std::min(maxScore, MostTopScore) : DefaultTopScore;
    fakeScoreData.reserve(static_cast<size_t>(tmpScore / 10 + 1));
    for (int place = 1;; ++place) {
        tmpScore = std::max(0, tmpScore - random.Range(10, 20));
        std::string nick = nameGenerator ? nameGenerator->GenerateName(random) : std::string();
        fakeScoreData.emplace_back(place, tmpScore, false, std::move(nick));
        // The last rival has nothing, so every player (whose score is never negative) has a place.
        if (tmpScore == 0) break;
    }
}

int LeaderBoardManager::FirstAtOrBelow(int score) const {
    for (size_t i = 0; i < fakeScoreData.size(); ++i)
        if (fakeScoreData[i].score <= score) return static_cast<int>(i);
    return -1;
}

void LeaderBoardManager::MovePlayerTo(int score) {
    activeScore = std::max(0, score);
    if (playerIndex >= 0) {
        ScoreData& left = fakeScoreData[static_cast<size_t>(playerIndex)];
        left.isPlayer = false;
        left.score = left.oldScore;
    }
    playerIndex = FirstAtOrBelow(activeScore);
    if (playerIndex < 0) return;
    ScoreData& taken = fakeScoreData[static_cast<size_t>(playerIndex)];
    taken.isPlayer = true;
    taken.score = activeScore;
    SetActiveOrder(taken.order);
}

const ScoreData* LeaderBoardManager::PlayerEntry() const {
    return playerIndex >= 0 ? &fakeScoreData[static_cast<size_t>(playerIndex)] : nullptr;
}

const std::string& LeaderBoardManager::OrderKey() {
    // With no key the place would be written nowhere.
    if (playerPrefOrderKey.empty()) {
        Platform::Log(std::string("LeaderBoardManager: no place key is authored; the place is kept under \"") +
                      DefaultOrderKey + "\"");
        playerPrefOrderKey = DefaultOrderKey;
    }
    return playerPrefOrderKey;
}

void LeaderBoardManager::SetActiveOrder(int value) {
    _activeOrder = value;
    Platform::PlayerPrefs::SetInt(OrderKey(), value);
}

void LeaderBoardManager::ChangeScore(int _score) {
    climb.Kill(false);
    MovePlayerTo(_score);
    CallLeaderBoard(false);
}

void LeaderBoardManager::CallLeaderBoard(bool show) {
    Managers::MainManager* main = Managers::MainManager::Instance();
    auto* menus = main ? dynamic_cast<Managers::MenuManager*>(main->GetMenuManager()) : nullptr;
    Managers::Menu::PanelManager* panel = menus ? menus->LeaderBoardPanel() : nullptr;
    if (!panel) return;
    if (show) panel->Appear(nullptr);
    else panel->Disappear();
}

void LeaderBoardManager::NextLevel() { Managers::Events::EventRunner::LoadSceneStart(true); }

// ----- the display

float LeaderBoardManager::Pitch() const { return std::max(slotYHeight, 1.0f); }

void LeaderBoardManager::ClearDisplay() {
    climb.Kill(false);
    SetScroll(0);
    if (playerSlotParent) {
        playerSlotParent->SetAnchoredPosition(initialRectPos);
        playerSlotParent->GetTransform()->SetLocalScale(Platform::Vector3::one());
    }
    Managers::PoolingManager* pools = Managers::MainManager::Pools();
    for (const Platform::Ref<Slot>& row : slotsList) {
        Slot* slot = row.Get();
        if (!slot) continue;
        auto* element = slot->GetGameObject()->GetComponent<Managers::Pool::PoolElement>();
        if (pools && element) pools->GoBackToPool(element->GetPoolId(), slot->GetGameObject());
        else slot->Show(false);
    }
    slotsList.clear();
    youSlot = nullptr;
    otherSlot = nullptr;
}

Slot* LeaderBoardManager::PlaceRow(PoolID id, Platform::RectTransform* parent, int order, const std::string& name,
                                   int score) {
    Managers::PoolingManager* pools = Managers::MainManager::Pools();
    Platform::GameObject* go = pools ? pools->GetObjectById(id, GetTransform(), true) : nullptr;
    if (!go) {
        Platform::Log(std::string("LeaderBoardManager: no row from the pool ") + Managers::Pool::PoolIDName(id) +
                      "; the board shows fewer rows");
        return nullptr;
    }
    // The board hands its rows back itself when it is shown again. A row that went back whenever
    // the panel fades out would be queued while still on show, and handed out twice.
    if (auto* element = go->GetComponent<Managers::Pool::PoolElement>()) element->goBackOnDisable = false;
    Slot* slot = go->GetComponent<Slot>();
    if (!slot) {
        Platform::Log(std::string("LeaderBoardManager: the pool ") + Managers::Pool::PoolIDName(id) +
                      " gives rows without a Slot");
        go->SetActive(false);
        return nullptr;
    }
    slotsList.emplace_back(slot);
    slot->Initialize(parent ? parent->GetTransform() : GetTransform(), std::to_string(order), name,
                     std::to_string(score));
    slot->SetPosition(Platform::Vector2(upActivePos.x, upActivePos.y), Pitch());
    return slot;
}

void LeaderBoardManager::ShowLeaderBoard(int newScore) {
    newScore = std::max(0, newScore);
    if (fakeScoreData.empty()) {
        Platform::Log("LeaderBoardManager: shown before it was initialised; the board is made for the score shown");
        Build(newScore);
    }
    ClearDisplay();
    // Totals only grow; a lower one (a store put back by hand) is shown where it stands, no climb.
    if (newScore < activeScore) MovePlayerTo(newScore);
    changedOrder = 0;
    climbPlaces = 0;
    rowsPassed = 0;
    if (playerIndex < 0) return;

    const int n = static_cast<int>(fakeScoreData.size());
    const int p = playerIndex;
    const bool climbing = newScore > activeScore;
    int first = 0;
    int count = 0;
    int places = 0;
    if (climbing) {
        const int t = FirstAtOrBelow(newScore);
        const ScoreData& target = fakeScoreData[static_cast<size_t>(t)];
        changedOrder = target.isPlayer ? 0 : target.order;
        first = std::clamp(t - RowsAround, 0, n);
        count = p + RowsAround > n ? n - first : p + RowsAround - first;
        places = target.isPlayer ? 0 : _activeOrder - target.order;
    } else {
        first = std::clamp(p - RowsAround, 0, n);
        count = first + 2 * RowsAround > n ? n - first : 2 * RowsAround;
    }

    GetGameObject()->SetActive(true);
    const ScoreData& me = fakeScoreData[static_cast<size_t>(p)];
    // The top three sit lower on the board than the rest, who stand on its middle line.
    const int f = me.order > 3 ? (p - first) + 1 : 4 - me.order;
    const float h = Pitch();
    upActivePos = Platform::Vector3(0, h * static_cast<float>(f), 0);
    for (int i = first; i < first + count; ++i) {
        const ScoreData& entry = fakeScoreData[static_cast<size_t>(i)];
        // The place the player climbs to is left empty: the scroll brings that gap under the player.
        if (entry.order != changedOrder) {
            if (entry.isPlayer) {
                // The rival the player stands on waits under the "You" row and is uncovered as the
                // rows scroll down, so the board has no hole where the player was.
                if (places > 0) PlaceRow(otherSlotId, otherSlotParent.Get(), entry.order, entry.nick, entry.oldScore);
                youSlot = PlaceRow(playerSlotId, playerSlotParent.Get(), entry.order, "You", entry.score);
            } else {
                otherSlot = PlaceRow(otherSlotId, otherSlotParent.Get(), entry.order, entry.nick, entry.score);
            }
        }
        upActivePos.y -= h;
    }
    if (climbing) StartClimb(newScore, places);
    FadeRowsOutsideTheWindow();
}

// ----- the climb

void LeaderBoardManager::SetScroll(float y) {
    scrollY = y;
    if (!otherSlotParent) return;
    otherSlotParent->SetAnchoredPosition(Platform::Vector2(0, y));
}

void LeaderBoardManager::StartClimb(int newScore, int places) {
    climbPlaces = places;
    rowsPassed = 0;
    if (youSlot) youSlot->IncreaseScore(activeScore, newScore, ClimbSeconds);
    Platform::Ref<LeaderBoardManager> self = this;
    Platform::Ref<Platform::RectTransform> pulse = playerSlotParent;
    auto scale = [pulse] { return pulse ? pulse->GetTransform()->GetLocalScale().x : 1.0f; };
    auto setScale = [pulse](float s) {
        if (pulse) pulse->GetTransform()->SetLocalScale(Platform::Vector3(s, s, s));
    };
    Platform::TweenManager& tweens = Platform::Tweens();
    Platform::Tween up = tweens.To(scale, setScale, playerMoveSize, PulseUpSeconds).SetEase(Platform::Ease::InSine);
    Platform::Tween scroll =
        tweens
            .To([self] { return self ? self->scrollY : 0.0f; },
                [self](float y) {
                    if (self) self->SetScroll(y);
                },
                -static_cast<float>(places) * Pitch(), ClimbSeconds)
            .SetEase(Platform::Ease::InOutCubic)
            .OnUpdate([self] {
                if (self) self->ScrollUpdate();
            })
            .OnComplete([self, newScore] {
                if (self) self->FinishClimb(newScore);
            });
    Platform::Tween down = tweens.To(scale, setScale, 1.0f, PulseDownSeconds)
                               .SetEase(Platform::Ease::OutBack, PulseDownOvershoot);
    // Real time, as every menu runs: the board plays on whatever the game's time scale.
    climb = tweens.Sequence().Append(up).Join(scroll).Append(down).SetUpdate(true);
}

void LeaderBoardManager::ScrollUpdate() {
    // One tick per row that has gone by, however the frames fall; a fast frame may pass two.
    const int passed = std::min(climbPlaces, static_cast<int>(std::floor(std::fabs(scrollY) / Pitch() + 1e-3f)));
    while (rowsPassed < passed) {
        ++rowsPassed;
        Tick();
    }
    FadeRowsOutsideTheWindow();
}

void LeaderBoardManager::Tick() {
    if (!soundEffect) return;
    Managers::AudioManager* audio = Managers::AudioManager::OfMainManager();
    if (audio && audio->GetSoundData(boardSoundID)) audio->PlayAudio(boardSoundID);
}

void LeaderBoardManager::FinishClimb(int newScore) {
    MovePlayerTo(newScore);
    const ScoreData* me = PlayerEntry();
    if (youSlot && me)
        youSlot->Initialize(playerSlotParent ? playerSlotParent->GetTransform() : GetTransform(),
                            std::to_string(me->order), "You", std::to_string(me->score));
}

// ----- the window

void LeaderBoardManager::FadeRowsOutsideTheWindow() {
    // The board shows its rows around the player's line; rows scrolled past its edges fade out
    // over one pitch rather than spill over the title or into the steering area.
    const float h = Pitch();
    const float top = h * static_cast<float>(RowsAround);
    const float bottom = -h * static_cast<float>(RowsAround - 1);
    for (const Platform::Ref<Slot>& row : slotsList) {
        Slot* slot = row.Get();
        if (!slot) continue;
        auto* group = slot->GetGameObject()->GetComponent<Platform::CanvasGroup>();
        if (!group) continue;
        const bool rival = otherSlotParent && slot->GetTransform()->GetParent() == otherSlotParent->GetTransform();
        const float y = slot->AnchoredPos().y + (rival ? scrollY : 0.0f);
        const float beyond = std::max(y - top, bottom - y);
        group->SetAlpha(std::clamp(1.0f - beyond / h, 0.0f, 1.0f));
    }
}

void LeaderBoardManager::OnDestroy() { climb.Kill(false); }

}  // namespace Zo::LeaderBoard
