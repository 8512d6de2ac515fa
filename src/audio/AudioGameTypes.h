#pragma once

namespace Zo {

// Registers the audio manager, the sound table and AudioID, so content can name them. Repeat calls
// are harmless, in any order with the other subsystems' registrations.
void RegisterAudioGameTypes();

}  // namespace Zo
