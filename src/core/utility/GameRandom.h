#pragma once

namespace Platform {
class Random;
}

namespace Zo::Utility {

// The game's one shared random source (delay ids, list shuffles). The app may seed it at start-up;
// tests seed it to make draws repeatable.
Platform::Random& GameRandom();

}  // namespace Zo::Utility
