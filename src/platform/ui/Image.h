#pragma once
#include "platform/core/DataAsset.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace Platform {

// A sprite stretched over the rectangle, optionally cut by a fill (health bars, radial timers).
class Image final : public Graphic {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

    static void Reflect(TypeBuilder<Image>& t);

    AssetRef<Sprite> sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;  // which edge or corner the fill grows from, per method
    bool fillClockwise = true;
    bool preserveAspect = false;
    // Rounds the rectangle's corners (canvas units; clamped to half the shorter side). Panels and
    // buttons; a filled image keeps its square corners.
    float cornerRadius = 0;

    // Held in 0..1; only Filled images use it.
    float GetFillAmount() const;
    void SetFillAmount(float value);

private:
    float fillAmount = 1.0f;
};

}  // namespace Platform
