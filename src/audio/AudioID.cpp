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
    }
    return "";
}

}  // namespace Zo::Managers
