/*
 * Names the sound table's two lists to the reflection system, so that content can fill them.
 */
#include "audio/ScriptableAudio.h"

#include "platform/audio/AudioClip.h"
#include "platform/core/Reflection.h"

namespace Zo::Managers::Audio {

void ScriptableAudio::Reflect(Platform::TypeBuilder<ScriptableAudio>& t) {
    t.Field("audioData", &ScriptableAudio::audioData).Field("otherClips", &ScriptableAudio::otherClips);
}

}  // namespace Zo::Managers::Audio
