/*
 * Each call to Play draws a fresh pitch between pitch.x and pitch.y before starting the source, so
 * repeats of one sound differ while the stored range stays untouched.
 */
#include "car/CarAudioData.h"

#include "core/utility/GameRandom.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Reflection.h"
#include "platform/devices/Random.h"

namespace Game {

void CarAudioData::Reflect(Platform::TypeBuilder<CarAudioData>& t) {
    t.Field("audioID", &CarAudioData::audioID).Field("source", &CarAudioData::source).Field("pitch", &CarAudioData::pitch);
}

void CarAudioData::Play() const {
    Platform::AudioSource* s = source.Get();
    if (!s) return;
    s->SetPitch(Zo::Utility::CosmeticRandom().Range(pitch.x, pitch.y));
    s->Play();
}

}  // namespace Game
