#pragma once

namespace Zo {

// Registers the audio manager, the sound table and AudioID (and the engine's audio types they
// build on), so content can name them. Repeat calls are harmless.
void RegisterAudioGameTypes();

}  // namespace Zo
