#include "audio/ScriptableAudio.h"

#include "platform/core/Reflection.h"

namespace Zo::Managers::Audio {

void ScriptableAudio::Reflect(Platform::TypeBuilder<ScriptableAudio>& t) {
    t.Field("audioData", &ScriptableAudio::audioData);
}

}  // namespace Zo::Managers::Audio
