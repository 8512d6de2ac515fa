#pragma once
#include <string>

#include "platform/audio/ClipRecipe.h"
#include "platform/core/DataAsset.h"

namespace Platform {

template <class T>
class TypeBuilder;

// A sound as authored: its length and format, and the recipe its samples are made from when a real
// sound device needs them (ClipSynth.h); the headless backend only ever uses the length.
class AudioClip final : public DataAsset {
public:
    static void Reflect(TypeBuilder<AudioClip>& t);

    float length = 0;        // seconds
    int channels = 1;
    int frequency = 44100;   // samples per second
    std::string path;        // WAV or OGG file, optional (no device reads files yet)
    ClipRecipe synth;

    // Length that is safe to divide by and wrap with: never negative or NaN.
    float SafeLength() const;
};

}  // namespace Platform
