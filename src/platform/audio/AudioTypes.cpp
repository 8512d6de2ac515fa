/*
 * Enters the audio enum, structs, assets and component in the type registry under "Platform."
 * names, taking the clip recipe types from their own function so that one call covers both sets.
 */
#include "platform/audio/AudioTypes.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipRecipe.h"
#include "platform/core/Reflection.h"

namespace Platform {

void RegisterAudioTypes() {
    RegisterEnum<MixerParameterKind>("Platform.MixerParameterKind",
                                     {{"Volume", static_cast<int>(MixerParameterKind::Volume)},
                                      {"Lowpass", static_cast<int>(MixerParameterKind::Lowpass)}});
    // Goes ahead of AudioClip, whose synth member is a ClipRecipe.
    RegisterClipRecipeTypes();
    RegisterAsset<AudioClip>("Platform.AudioClip");
    RegisterAsset<AudioMixerGroup>("Platform.AudioMixerGroup");
    RegisterStruct<MixerParameter>("Platform.MixerParameter");
    RegisterAsset<AudioMixer>("Platform.AudioMixer");
    RegisterComponent<AudioSource>("Platform.AudioSource");
}

}  // namespace Platform
