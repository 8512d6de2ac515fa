/*
 * Lists a clip's authored fields for reflection and gives playback a length it can use whatever
 * was authored.
 */
#include "platform/audio/AudioClip.h"

#include <cmath>

#include "platform/core/Reflection.h"

namespace Platform {

void AudioClip::Reflect(TypeBuilder<AudioClip>& t) {
    t.Field("length", &AudioClip::length)
        .Field("channels", &AudioClip::channels)
        .Field("frequency", &AudioClip::frequency)
        .Field("path", &AudioClip::path)
        .Field("synth", &AudioClip::synth);
}

// An infinite length reads as 0 too.
float AudioClip::SafeLength() const { return std::isfinite(length) && length > 0 ? length : 0.0f; }

}  // namespace Platform
