#pragma once

namespace Platform {
class Random;
}

namespace Zo::Utility {

// The race's shared random source (gate targets, list shuffles, what the race draws). The app seeds
// it at start-up; tests seed it to make draws repeatable. Only draws made at the same point of the
// simulation in every run belong here: one more draw anywhere moves every race after it.
Platform::Random& GameRandom();

// Draws that only change what is heard or shown (a sound's pitch, a name in a test): these happen
// as often as frames are drawn or sounds are played, which differs between the window and a
// headless run, so they stay apart from the race's draws. Seeded with the race's seed at start-up.
Platform::Random& CosmeticRandom();

}  // namespace Zo::Utility
