#pragma once

namespace Game {

// Registers the car's audio component and its one-shot entries. Repeat calls are harmless.
void RegisterCarAudioTypes();

}  // namespace Game
