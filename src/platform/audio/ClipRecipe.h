#pragma once
#include <string>
#include <vector>

namespace Platform {

template <class T>
class TypeBuilder;

enum class SynthWave { Sine, Triangle, Saw, Square, Noise };
enum class SynthFilter { None, LowPass, HighPass, BandPass };

// One sounding layer of a clip: an oscillator (or noise) with its amplitude envelope, pitch glide,
// modulation, saturation and filter. Times are seconds, levels decibels unless said otherwise.
struct SynthLayer {
    using Reflected = void;
    static void Reflect(TypeBuilder<SynthLayer>& t);

    SynthWave wave = SynthWave::Sine;
    float gain = 0;          // dB
    float start = 0;         // into the clip
    float duration = -1;     // held before the release; below 0: to the end of the clip
    float attack = 0.005f;
    float decay = 0;         // from the peak down to the sustain level
    float sustain = 1;       // level 0..1
    float release = 0.02f;
    float frequency = 440;   // Hz
    float frequencyEnd = 0;  // Hz the pitch glides to (exponentially); 0: no glide
    float glide = -1;        // length of the glide; below 0: the whole layer
    float pulseWidth = 0.5f; // duty of the square
    float fmRatio = 0;       // frequency modulation: modulator at this multiple of the pitch
    float fmIndex = 0;       // depth at the start, in cycles of the carrier
    float fmIndexEnd = -1;   // depth at the end; below 0: the same
    float vibratoHz = 0;
    float vibratoCents = 0;
    float tremoloHz = 0;
    float tremoloDepth = 0;  // 0..1
    SynthFilter filter = SynthFilter::None;
    float cutoff = 1000;     // Hz
    float cutoffEnd = 0;     // Hz at the end of the layer; 0: the same
    float resonance = 0.707f;
    float drive = 0;         // saturation before the filter; 0 is clean
    float pan = 0;           // -1 left .. 1 right, for stereo clips
    int voices = 1;          // unison copies, spread over detuneCents
    float detuneCents = 0;
};

// A line of notes played by one instrument. `notes` is a list of tokens separated by spaces
// ("|" may mark bars): a pitch ("C4", "F#3", "Bb2"), several joined by "+" for a chord, "x" for
// the instrument's own frequency (drums) or "r" for a rest, each optionally followed by "/beats"
// (the length; a token without one lasts as long as the one before, the first one beat).
struct SynthTrack {
    using Reflected = void;
    static void Reflect(TypeBuilder<SynthTrack>& t);

    SynthLayer instrument;  // start and duration come from the notes
    std::string notes;
    float gate = 0.9f;      // share of each note held before its release
    int transpose = 0;      // semitones
    float startBeat = 0;
    int repeat = 1;         // the line played this many times in a row
};

// How a clip's samples are made at start-up: layers and note lines mixed, an optional echo,
// then levelled to a loudness (RMS of the parts that sound) under a peak ceiling. A seamless clip
// loops without a click: periodic parts fit the length and the end runs over into the start.
struct ClipRecipe {
    using Reflected = void;
    static void Reflect(TypeBuilder<ClipRecipe>& t);

    int seed = 1;              // of the noise
    float tempo = 120;         // beats per minute, for the notes
    bool seamless = false;
    float loudness = -18;      // dBFS
    float peak = -1;           // dBFS, the ceiling
    float saturate = 0;        // soft limiting of the mix before levelling; 0 is none
    float echoSeconds = 0;
    float echoFeedback = 0;    // 0..0.95
    float echoMix = 0;         // 0..1
    std::vector<SynthLayer> layers;
    std::vector<SynthTrack> tracks;

    bool Empty() const { return layers.empty() && tracks.empty(); }
};

void RegisterClipRecipeTypes();

}  // namespace Platform
