/*
 * Fills, places and counts up one leaderboard row. Initialize looks up the RectTransform that
 * SetPosition moves, so it has to come first. The score label has two writers, Initialize and the
 * count started by IncreaseScore, and incTween is killed before either sets it anew.
 */
#include "leaderboard/Slot.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Zo::LeaderBoard {

void Slot::Reflect(Platform::TypeBuilder<Slot>& t) {
    t.Field("txtOrder", &Slot::txtOrder).Field("txtName", &Slot::txtName).Field("txtScore", &Slot::txtScore);
}

void Slot::Initialize(Platform::Transform* parent, const std::string& order, const std::string& name,
                      const std::string& score) {
    // The labels given here are the row's truth; a count still running would write over them.
    incTween.Kill(false);
    rect = GetGameObject()->GetComponent<Platform::RectTransform>();
    if (rect) anchoredPos = rect->GetAnchoredPosition();
    if (txtOrder) txtOrder->text = "#" + order;
    if (txtName) txtName->text = name;
    if (txtScore) txtScore->text = score;
    if (parent && GetTransform()->GetParent() != parent) GetTransform()->SetParent(parent, false);
}

Platform::Vector2 Slot::SetPosition(Platform::Vector2 lastPos, float yValue) {
    // Rows run downward: from y = -100 with a yValue of 100 the row lands at -200. The returned
    // position can serve as lastPos for the next row.
    anchoredPos = Platform::Vector2(lastPos.x, lastPos.y - yValue);
    if (rect) rect->SetAnchoredPosition(anchoredPos);
    GetTransform()->SetLocalScale(Platform::Vector3::one());
    return anchoredPos;
}

void Slot::IncreaseScore(int activeScore, int newScore, float _tm) {
    incTween.Kill(false);
    int shown = activeScore;
    if (txtScore) txtScore->text = std::to_string(shown);
    // The setter holds its own reference to the label, so it does not go through this row.
    Platform::Ref<Platform::Text> label = txtScore;
    incTween = Platform::Tweens()
                   .To([shown] { return shown; },
                       [label](int value) {
                           if (label) label->text = std::to_string(value);
                       },
                       newScore, _tm)
                   .SetUpdate(true);
}

void Slot::Show(bool val) { GetGameObject()->SetActive(val); }

// Rows come from pools; a count that outlived the disable could write into a row already reused
// for another place.
void Slot::OnDisable() { incTween.Kill(false); }

}  // namespace Zo::LeaderBoard
