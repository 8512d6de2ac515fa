#pragma once

namespace Platform {

// Registers the audio components, assets and enums with the type registry, so content can name
// them ("AudioSource", "AudioClip", "AudioMixer", "AudioMixerGroup"). Safe to call more than once.
void RegisterAudioTypes();

}  // namespace Platform
