#pragma once

namespace Game {

// Registers the car's audio component and its one-shot entries (and the audio types they use).
// Repeat calls are harmless.
void RegisterCarAudioTypes();

}  // namespace Game
