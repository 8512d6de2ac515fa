#pragma once

#include <optional>
#include <string_view>

namespace Platform {

// The standard easing curves. Content files name them as written here ("OutCirc").
enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
};

inline constexpr float DefaultOvershoot = 1.70158f;

// Eased value for normalized time t (clamped to [0, 1]); exactly 0 at t = 0 and 1 at t = 1.
// overshoot is the Back overshoot or the Elastic amplitude; period is the Elastic period
// (0 picks the usual 0.3, or 0.45 for InOutElastic).
float Evaluate(Ease ease, float t, float overshoot = DefaultOvershoot, float period = 0.0f);

// Case-sensitive name lookup; nothing for an unknown name.
std::optional<Ease> EaseFromName(std::string_view name);
std::string_view EaseName(Ease ease);

} // namespace Platform
