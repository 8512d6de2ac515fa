#pragma once

namespace Zo::Managers {

// The game's named sounds. The value is also the index into the sound table, and content stores
// it, so values never change.
enum class AudioID : int {
    Horn = 0,
    Crash = 1,
    Water = 2,
    Poonton = 3,
    Explosion = 4,
    Slot = 5,
};

inline constexpr int AudioIDCount = 6;

// "Horn", ...; "" for a value outside the enumeration.
const char* AudioIDName(AudioID id);

}  // namespace Zo::Managers
