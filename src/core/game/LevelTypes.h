#pragma once

namespace Zo::Managers::Game {

// How levels are authored. None loads like Template but never checks the stored order's length.
enum class LevelTypes { None = 0, Scene = 1, Template = 2 };

}  // namespace Zo::Managers::Game
