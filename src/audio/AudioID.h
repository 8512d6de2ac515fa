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
    ParkChime = 6,   // the player parked and was paid
    UIClick = 7,     // a button of the interface
    WinFanfare = 8,  // the level is won
    FailSting = 9,   // the level is lost
};

inline constexpr int AudioIDCount = 10;

// "Horn", ...; "" for a value outside the enumeration.
const char* AudioIDName(AudioID id);

}  // namespace Zo::Managers
