/*
 * Maps each sound id to the name that the type registration hands on to content.
 */
#include "audio/AudioID.h"

namespace Zo::Managers {

const char* AudioIDName(AudioID id) {
    switch (id) {
        case AudioID::Horn: return "Horn";
        case AudioID::Crash: return "Crash";
        case AudioID::Water: return "Water";
        case AudioID::Poonton: return "Poonton";
        case AudioID::Explosion: return "Explosion";
        case AudioID::Slot: return "Slot";
        case AudioID::ParkChime: return "ParkChime";
        case AudioID::UIClick: return "UIClick";
        case AudioID::WinFanfare: return "WinFanfare";
        case AudioID::FailSting: return "FailSting";
    }
    // Reached only by a number cast to AudioID that matches no enumerator; the result is never
    // null.
    return "";
}

}  // namespace Zo::Managers
