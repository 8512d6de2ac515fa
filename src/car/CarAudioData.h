#pragma once
#include "audio/AudioID.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector2.h"

namespace Platform {
template <class T>
class TypeBuilder;
class AudioSource;
}  // namespace Platform

namespace Game {

// One one-shot sound of a car: which sound, the car's source that plays it, and the pitch range
// taken from the sound table when the car initialises.
struct CarAudioData {
    using Reflected = void;
    static void Reflect(Platform::TypeBuilder<CarAudioData>& t);

    Zo::Managers::AudioID audioID = Zo::Managers::AudioID::Horn;
    Platform::Ref<Platform::AudioSource> source;
    Platform::Vector2 pitch{1, 1};  // minimum, maximum

    // From the start, at a random pitch within the range; nothing without a source.
    void Play() const;
};

}  // namespace Game
