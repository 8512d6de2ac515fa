/*
 * Describes the clip recipe structs to the reflection system and registers them with their enums.
 * Each Reflect pairs a name with a member pointer, and a few integers also carry a range. The
 * structs nest: a recipe holds layers and tracks, and a track holds a layer as its instrument.
 */
#include "platform/audio/ClipRecipe.h"

#include "platform/core/Reflection.h"

namespace Platform {

// Only voices carries a range, the same 1 to 8 that RenderLayer clamps to; it bounds several other
// values itself, such as pulseWidth to 0.05..0.95. With 3 voices and detuneCents 20 the copies sit
// at -10, 0 and 10 cents.
void SynthLayer::Reflect(TypeBuilder<SynthLayer>& t) {
    t.Field("wave", &SynthLayer::wave)
        .Field("gain", &SynthLayer::gain)
        .Field("start", &SynthLayer::start)
        .Field("duration", &SynthLayer::duration)
        .Field("attack", &SynthLayer::attack)
        .Field("decay", &SynthLayer::decay)
        .Field("sustain", &SynthLayer::sustain)
        .Field("release", &SynthLayer::release)
        .Field("frequency", &SynthLayer::frequency)
        .Field("frequencyEnd", &SynthLayer::frequencyEnd)
        .Field("glide", &SynthLayer::glide)
        .Field("pulseWidth", &SynthLayer::pulseWidth)
        .Field("fmRatio", &SynthLayer::fmRatio)
        .Field("fmIndex", &SynthLayer::fmIndex)
        .Field("fmIndexEnd", &SynthLayer::fmIndexEnd)
        .Field("vibratoHz", &SynthLayer::vibratoHz)
        .Field("vibratoCents", &SynthLayer::vibratoCents)
        .Field("tremoloHz", &SynthLayer::tremoloHz)
        .Field("tremoloDepth", &SynthLayer::tremoloDepth)
        .Field("filter", &SynthLayer::filter)
        .Field("cutoff", &SynthLayer::cutoff)
        .Field("cutoffEnd", &SynthLayer::cutoffEnd)
        .Field("resonance", &SynthLayer::resonance)
        .Field("drive", &SynthLayer::drive)
        .Field("pan", &SynthLayer::pan)
        .Field("voices", &SynthLayer::voices, 1, 8)
        .Field("detuneCents", &SynthLayer::detuneCents);
}

// After transposing, SynthesizeClip clamps the note to 0..127: C4 is 60, so 48 gives 108, while C7
// (96) stops at 127. An "x" note ignores transpose. The repeat range matches the clamp there.
void SynthTrack::Reflect(TypeBuilder<SynthTrack>& t) {
    t.Field("instrument", &SynthTrack::instrument)
        .Field("notes", &SynthTrack::notes)
        .Field("gate", &SynthTrack::gate)
        .Field("transpose", &SynthTrack::transpose, -48, 48)
        .Field("startBeat", &SynthTrack::startBeat)
        .Field("repeat", &SynthTrack::repeat, 1, 64);
}

// No ranges here: SynthesizeClip limits the numbers as it reads them, so a tempo of 500 plays as
// 400, 0.15 s a beat.
void ClipRecipe::Reflect(TypeBuilder<ClipRecipe>& t) {
    t.Field("seed", &ClipRecipe::seed)
        .Field("tempo", &ClipRecipe::tempo)
        .Field("seamless", &ClipRecipe::seamless)
        .Field("loudness", &ClipRecipe::loudness)
        .Field("peak", &ClipRecipe::peak)
        .Field("saturate", &ClipRecipe::saturate)
        .Field("echoSeconds", &ClipRecipe::echoSeconds)
        .Field("echoFeedback", &ClipRecipe::echoFeedback)
        .Field("echoMix", &ClipRecipe::echoMix)
        .Field("layers", &ClipRecipe::layers)
        .Field("tracks", &ClipRecipe::tracks);
}

// Enums come first, then each struct after the ones it contains. Names are tied to enumerators
// rather than positions, so reordering an enum leaves them correct.
void RegisterClipRecipeTypes() {
    RegisterEnum<SynthWave>("Platform.SynthWave", {{"Sine", static_cast<int>(SynthWave::Sine)},
                                                   {"Triangle", static_cast<int>(SynthWave::Triangle)},
                                                   {"Saw", static_cast<int>(SynthWave::Saw)},
                                                   {"Square", static_cast<int>(SynthWave::Square)},
                                                   {"Noise", static_cast<int>(SynthWave::Noise)}});
    RegisterEnum<SynthFilter>("Platform.SynthFilter", {{"None", static_cast<int>(SynthFilter::None)},
                                                       {"LowPass", static_cast<int>(SynthFilter::LowPass)},
                                                       {"HighPass", static_cast<int>(SynthFilter::HighPass)},
                                                       {"BandPass", static_cast<int>(SynthFilter::BandPass)}});
    RegisterStruct<SynthLayer>("Platform.SynthLayer");
    RegisterStruct<SynthTrack>("Platform.SynthTrack");
    RegisterStruct<ClipRecipe>("Platform.ClipRecipe");
}

}  // namespace Platform
