/*
 * Registers the image's fields and keeps its fill amount usable on both writing and reading.
 */
#include "platform/ui/Image.h"

#include <cmath>

#include "platform/core/Reflection.h"
#include "platform/math/Mathf.h"

namespace Platform {

void Image::Reflect(TypeBuilder<Image>& t) {
    t.Base<Graphic>();
    t.Field("sprite", &Image::sprite)
        .Field("type", &Image::type)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillAmount", &Image::fillAmount)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("preserveAspect", &Image::preserveAspect)
        .Field("cornerRadius", &Image::cornerRadius);
}

// Loading through the reflected field bypasses SetFillAmount, so the range is enforced again here;
// NaN or infinity reads as a full fill.
float Image::GetFillAmount() const { return std::isfinite(fillAmount) ? Mathf::Clamp01(fillAmount) : 1.0f; }

void Image::SetFillAmount(float value) {
    if (std::isfinite(value)) fillAmount = Mathf::Clamp01(value);
}

}  // namespace Platform
