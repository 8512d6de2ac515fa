#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector2.h"
#include "platform/tween/Tween.h"

namespace Platform {
template <class T>
class TypeBuilder;
class Text;
class Transform;
class RectTransform;
}  // namespace Platform

namespace Zo::LeaderBoard {

// One row of the board on screen: place, name and score. Rows come from a pool and go back to it
// when the board is shown again.
class Slot : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<Slot>& t);

    // Labels "#<order>", the name and the score (a running count stops), and the row moved under
    // parent.
    void Initialize(Platform::Transform* parent, const std::string& order, const std::string& name,
                    const std::string& score);
    // One pitch below lastPos (same x), at scale 1; returns the new anchored position.
    Platform::Vector2 SetPosition(Platform::Vector2 lastPos, float yValue);
    // Counts the score label from activeScore to newScore over _tm real seconds; a count already
    // running stops where it is.
    void IncreaseScore(int activeScore, int newScore, float _tm);
    void Show(bool val);

    void OnDisable() override;

    Platform::RectTransform* Rect() const { return rect.Get(); }
    Platform::Vector2 AnchoredPos() const { return anchoredPos; }
    bool IsCounting() const { return incTween.IsActive(); }

    Platform::Ref<Platform::Text> txtOrder;
    Platform::Ref<Platform::Text> txtName;
    Platform::Ref<Platform::Text> txtScore;

private:
    Platform::Ref<Platform::RectTransform> rect;
    Platform::Vector2 anchoredPos;
    Platform::Tween incTween;
};

}  // namespace Zo::LeaderBoard
