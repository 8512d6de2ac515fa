#include "platform/audio/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>

#include "platform/audio/AudioAnalysis.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/Biquad.h"
#include "platform/audio/ClipRecipe.h"

namespace Platform {

namespace {

constexpr float kPi = 3.14159265f;
// Crossfade of a seamless clip's end into its start.
constexpr float kLoopFadeSeconds = 0.06f;
// Fade at the end of a clip that does not loop, so a sound cut by its length does not click.
constexpr float kEndFadeSeconds = 0.004f;
// How often a sweeping filter takes new coefficients.
constexpr size_t kFilterStep = 64;

// sin(2 pi x) for x in [0, 1): folded to a quarter wave and an odd polynomial (error < 2e-4).
// Much cheaper than std::sin, and the same result on every run.
inline float Sin01(float x) {
    const float y = x - 0.5f;  // sin(2 pi x) = -sin(2 pi y), y in [-0.5, 0.5)
    const float a = std::fabs(y);
    const float z = 2 * kPi * std::copysign(std::min(a, 0.5f - a), y);
    const float z2 = z * z;
    return -z * (1 - z2 / 6 * (1 - z2 / 20 * (1 - z2 / 42)));
}

inline float Wrap01(float x) {
    const float t = x - static_cast<float>(static_cast<int>(x));  // in (-1, 1): truncated toward zero
    return t < 0 ? t + 1 : t;
}

// Band-limited step correction for the saw and the square.
inline float Blep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// A soft clip: linear near 0, bending smoothly to exactly +-1 at +-1.5 and flat beyond. A cubic, so
// no division per sample.
inline float SoftClip(float x) {
    x = std::clamp(x, -1.5f, 1.5f);
    return x - (4.0f / 27.0f) * x * x * x;
}

struct Rng {
    uint32_t state;
    explicit Rng(uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
    float Next() {  // uniform in [-1, 1)
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state >> 8) * (2.0f / 16777216.0f) - 1.0f;
    }
};

uint32_t Mix(uint32_t a, uint32_t b) {
    uint32_t h = a * 0x9e3779b1u ^ (b + 0x7f4a7c15u + (a << 6) + (a >> 2));
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    return h;
}

float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
float DbToGain(float db) { return std::pow(10.0f, std::clamp(Finite(db, 0), -120.0f, 40.0f) / 20.0f); }

// A frequency that fits a whole number of cycles in `period` seconds (at least one).
float FitToPeriod(float hz, float period) {
    if (!(period > 0) || !(hz > 0)) return hz;
    return std::max(1.0f, std::round(hz * period)) / period;
}

Biquad::Shape ShapeOf(SynthFilter f) {
    switch (f) {
        case SynthFilter::HighPass: return Biquad::Shape::HighPass;
        case SynthFilter::BandPass: return Biquad::Shape::BandPass;
        default: return Biquad::Shape::LowPass;
    }
}

// One play of a layer: at this pitch, held this long, over this many samples in all.
struct LayerRun {
    float pitchScale = 1;     // multiplies the layer's frequencies (a note's pitch over the layer's own)
    size_t holdSamples = 0;   // before the release
    size_t totalSamples = 0;  // hold and release, or up to the end of the buffer
    bool released = true;     // false: the layer runs to the end of the buffer without a release
    float loopPeriod = 0;     // seconds; periodic parts fit it (seamless continuous layers)
    uint32_t seed = 1;
};

// Work space of one synthesis, reused from layer to layer.
struct Scratch {
    std::vector<float> increment;  // phase step of each sample: the pitch over the rate
    std::vector<float> index;      // frequency modulation depth of each sample
    std::vector<float> lfo;
};

// A slow sine (vibrato, tremolo) for every sample: 0.5 + 0.5 sin(2 pi phase), worked out every
// kLfoStep samples and joined by straight lines in between.
constexpr size_t kLfoStep = 16;
void FillLfo(std::vector<float>& out, size_t count, float hz, float rate, float phase) {
    out.resize(count);
    const float step = hz / rate * static_cast<float>(kLfoStep);
    float from = 0.5f + 0.5f * Sin01(phase);
    for (size_t n = 0; n < count; n += kLfoStep) {
        phase += step;
        phase -= std::floor(phase);
        const float to = 0.5f + 0.5f * Sin01(phase);
        const size_t end = std::min(count, n + kLfoStep);
        const float slope = (to - from) / static_cast<float>(kLfoStep);
        for (size_t k = n; k < end; ++k) out[k] = from + slope * static_cast<float>(k - n);
        from = to;
    }
}

// out[n] = start k^n for n < count. The running product advances eight samples at a time, so only
// one multiply in eight waits on the one before. Returns start k^count.
float FillExponential(float* out, size_t count, float start, float k) {
    float pw[8];
    pw[0] = 1;
    for (int j = 1; j < 8; ++j) pw[j] = pw[j - 1] * k;
    const float k8 = pw[7] * k;
    size_t n = 0;
    for (; n + 8 <= count; n += 8) {
        for (size_t j = 0; j < 8; ++j) out[n + j] = start * pw[j];
        start *= k8;
    }
    for (; n < count; ++n) {
        out[n] = start;
        start *= k;
    }
    return start;
}

// out[n] *= (base + scale k^n) gain for n < count, the same way. Returns the last level applied
// (base + scale k^(count - 1)); `base + scale` when count is 0.
float ApplyExponential(float* out, size_t count, float base, float scale, float k, float gain) {
    float pw[8];
    pw[0] = 1;
    for (int j = 1; j < 8; ++j) pw[j] = pw[j - 1] * k;
    const float k8 = pw[7] * k;
    float last = base + scale;
    size_t n = 0;
    for (; n + 8 <= count; n += 8) {
        for (size_t j = 0; j < 8; ++j) out[n + j] *= (base + scale * pw[j]) * gain;
        last = base + scale * pw[7];
        scale *= k8;
    }
    for (; n < count; ++n) {
        last = base + scale;
        out[n] *= last * gain;
        scale *= k;
    }
    return last;
}

// One unison voice of an oscillator added into out: the phase runs on the per-sample steps, times
// this voice's detune ratio; `wave` maps phase and step to a sample.
template <class Wave>
void RunVoice(float* out, const float* increment, size_t count, float ratio, float phase, Wave wave) {
    for (size_t n = 0; n < count; ++n) {
        const float dt = increment[n] * ratio;
        out[n] += wave(phase, dt);
        phase += dt;
        phase -= phase >= 1 ? 1.0f : 0.0f;
    }
}

// The same with a sine modulator of the phase (FM).
template <class Wave>
void RunVoiceFm(float* out, const float* increment, const float* index, size_t count, float ratio, float modRatio,
                float phase, Wave wave) {
    float mod = 0;
    for (size_t n = 0; n < count; ++n) {
        const float dt = increment[n] * ratio;
        out[n] += wave(Wrap01(phase + index[n] * Sin01(mod)), dt);
        phase += dt;
        phase -= phase >= 1 ? 1.0f : 0.0f;
        mod += dt * modRatio;
        mod = Wrap01(mod);
    }
}

// Renders one layer, mono, into out[0 .. run.totalSamples) (which starts at zero), stage by stage:
// oscillator, saturation, filter, tremolo, envelope.
void RenderLayer(const SynthLayer& L, const LayerRun& run, float rate, float* out, Scratch& scratch) {
    const size_t total = run.totalSamples;
    if (total == 0) return;
    const float invRate = 1.0f / rate;

    float f0 = std::clamp(Finite(L.frequency, 440) * run.pitchScale, 0.01f, 0.49f * rate);
    const bool glides = L.frequencyEnd > 0 && std::isfinite(L.frequencyEnd);
    const float f1 = glides ? std::clamp(L.frequencyEnd * run.pitchScale, 0.01f, 0.49f * rate) : f0;
    float vibHz = std::max(0.0f, Finite(L.vibratoHz, 0));
    float tremHz = std::max(0.0f, Finite(L.tremoloHz, 0));
    const bool periodic = run.loopPeriod > 0 && !glides;
    if (periodic) {
        f0 = FitToPeriod(f0, run.loopPeriod);
        if (vibHz > 0) vibHz = FitToPeriod(vibHz, run.loopPeriod);
        if (tremHz > 0) tremHz = FitToPeriod(tremHz, run.loopPeriod);
    }

    if (L.wave == SynthWave::Noise) {
        Rng rng(run.seed);
        for (size_t n = 0; n < total; ++n) out[n] = rng.Next();
    } else {
        // Pitch of every sample: the glide, then the vibrato.
        std::vector<float>& inc = scratch.increment;
        inc.resize(total);
        const size_t glideN = L.glide > 0 && std::isfinite(L.glide) ? static_cast<size_t>(L.glide * rate) : total;
        const float glideStep = glides ? std::pow(f1 / f0, 1.0f / static_cast<float>(std::max<size_t>(1, glideN))) : 1.0f;
        const size_t gliding = std::min(glideN, total);
        const float reached = FillExponential(inc.data(), gliding, f0 * invRate, glideStep);
        std::fill(inc.begin() + static_cast<std::ptrdiff_t>(gliding), inc.end(), reached);
        const float vibDepth = std::clamp(Finite(L.vibratoCents, 0), 0.0f, 2400.0f) / 1200.0f * 0.6931472f;
        if (vibDepth > 0 && vibHz > 0) {
            // Starts at the middle of its swing: the note begins in tune.
            FillLfo(scratch.lfo, total, vibHz, rate, 0.75f);
            const float* lfo = scratch.lfo.data();
            for (size_t n = 0; n < total; ++n) inc[n] *= 1.0f + vibDepth * (2 * lfo[n] - 1);
        }

        const float fmRatio = std::max(0.0f, Finite(L.fmRatio, 0));
        const float fmStart = Finite(L.fmIndex, 0);
        const float fmEnd = L.fmIndexEnd >= 0 && std::isfinite(L.fmIndexEnd) ? L.fmIndexEnd : fmStart;
        const bool fm = fmRatio > 0 && (fmStart != 0 || fmEnd != 0);
        if (fm) {
            scratch.index.resize(total);
            const float slope = (fmEnd - fmStart) / static_cast<float>(total);
            for (size_t n = 0; n < total; ++n) scratch.index[n] = fmStart + slope * static_cast<float>(n);
        }
        const float pw = std::clamp(Finite(L.pulseWidth, 0.5f), 0.05f, 0.95f);
        const int voices = std::clamp(L.voices, 1, 8);
        const float detune = Finite(L.detuneCents, 0);
        for (int v = 0; v < voices; ++v) {
            const float cents = voices > 1 ? detune * (static_cast<float>(v) / static_cast<float>(voices - 1) - 0.5f) : 0;
            float ratio = std::pow(2.0f, cents / 1200.0f);
            if (periodic) ratio = FitToPeriod(f0 * ratio, run.loopPeriod) / f0;
            const float phase = static_cast<float>(v) / static_cast<float>(voices);
            const auto run1 = [&](auto wave) {
                if (fm) RunVoiceFm(out, inc.data(), scratch.index.data(), total, ratio, fmRatio, phase, wave);
                else RunVoice(out, inc.data(), total, ratio, phase, wave);
            };
            switch (L.wave) {
                case SynthWave::Sine: run1([](float p, float) { return Sin01(p); }); break;
                case SynthWave::Triangle: run1([](float p, float) { return 4 * std::fabs(p - 0.5f) - 1; }); break;
                case SynthWave::Saw: run1([](float p, float dt) { return 2 * p - 1 - Blep(p, dt); }); break;
                case SynthWave::Square:
                    run1([pw](float p, float dt) {
                        const float down = p < pw ? p - pw + 1 : p - pw;  // phase since the falling edge
                        return (p < pw ? 1.0f : -1.0f) + Blep(p, dt) - Blep(down, dt);
                    });
                    break;
                case SynthWave::Noise: break;
            }
        }
        if (voices > 1) {
            const float norm = 1.0f / std::sqrt(static_cast<float>(voices));
            for (size_t n = 0; n < total; ++n) out[n] *= norm;
        }
    }

    const float drive = std::max(0.0f, Finite(L.drive, 0));
    if (drive > 0) {
        const float g = 1 + drive;
        const float norm = 1.0f / SoftClip(g);
        for (size_t n = 0; n < total; ++n) out[n] = SoftClip(out[n] * g) * norm;
    }

    if (L.filter != SynthFilter::None) {
        Biquad filter;
        const float c0 = std::max(10.0f, Finite(L.cutoff, 1000));
        const float c1 = L.cutoffEnd > 0 && std::isfinite(L.cutoffEnd) ? L.cutoffEnd : c0;
        const float q = Finite(L.resonance, 0.707f);
        const Biquad::Shape shape = ShapeOf(L.filter);
        filter.Set(shape, c0, q, rate);
        // A sweep moves exponentially, in steps of kFilterStep samples.
        const bool sweeps = c1 != c0;
        const float stepRatio = sweeps ? std::pow(c1 / c0, static_cast<float>(kFilterStep) / static_cast<float>(total)) : 1.0f;
        float cut = c0;
        for (size_t n = 0; n < total; n += kFilterStep) {
            if (sweeps && n > 0) filter.Set(shape, cut *= stepRatio, q, rate);
            const size_t end = std::min(total, n + kFilterStep);
            for (size_t k = n; k < end; ++k) out[k] = filter.Run(out[k]);
        }
    }

    const float tremDepth = std::clamp(Finite(L.tremoloDepth, 0), 0.0f, 1.0f);
    if (tremDepth > 0 && tremHz > 0) {
        FillLfo(scratch.lfo, total, tremHz, rate, 0.25f);  // starts at the top: full level
        const float* lfo = scratch.lfo.data();
        for (size_t n = 0; n < total; ++n) out[n] *= 1 - tremDepth * (1 - lfo[n]);
    }

    // Envelope: a linear attack, an exponential decay towards the sustain level, held, then an
    // exponential release (60 dB down over its length).
    const float gain = DbToGain(L.gain);
    const float sustain = std::clamp(Finite(L.sustain, 1), 0.0f, 1.0f);
    const size_t attackN = static_cast<size_t>(std::max(0.0f, Finite(L.attack, 0)) * rate);
    const float decayN = std::max(0.0f, Finite(L.decay, 0)) * rate;
    const float decayK = decayN > 0 ? std::exp(-5.0f / decayN) : 0.0f;
    const float releaseK = std::exp(-6.9f / std::max(1.0f, Finite(L.release, 0) * rate));
    const size_t hold = run.released ? std::min(run.holdSamples, total) : total;
    const size_t attackEnd = std::min(attackN, hold);
    float level = 0;
    if (attackEnd > 0) {
        const float step = gain / static_cast<float>(attackN);
        for (size_t n = 0; n < attackEnd; ++n) out[n] *= static_cast<float>(n) * step;
        level = static_cast<float>(attackEnd - 1) / static_cast<float>(attackN);
    }
    if (hold > attackEnd) level = ApplyExponential(out + attackEnd, hold - attackEnd, sustain, 1 - sustain, decayK, gain);
    if (total > hold) ApplyExponential(out + hold, total - hold, 0.0f, level * releaseK, releaseK, gain);
}

// Left and right gains of a pan position, keeping the power constant.
void PanGains(float pan, int channels, float& left, float& right) {
    if (channels < 2) {
        left = right = 1;
        return;
    }
    const float a = (std::clamp(Finite(pan, 0), -1.0f, 1.0f) + 1) * kPi / 4;
    left = std::cos(a);
    right = std::sin(a);
}

// Adds mono samples into the interleaved buffer from frame `at` on; wrapping past the end when
// `wrap` (a loop), else cut at the end.
void AddInto(std::vector<float>& mix, int channels, size_t frames, const float* mono, size_t count, size_t at,
             float left, float right, bool wrap) {
    while (count > 0 && at < frames) {
        const size_t n = std::min(count, frames - at);
        float* out = mix.data() + at * static_cast<size_t>(channels);
        if (channels == 1) {
            for (size_t i = 0; i < n; ++i) out[i] += mono[i] * left;
        } else {
            for (size_t i = 0; i < n; ++i) {
                out[2 * i] += mono[i] * left;
                out[2 * i + 1] += mono[i] * right;
            }
        }
        if (!wrap) return;
        mono += n;
        count -= n;
        at = 0;
    }
}

int PitchClass(char c) {
    switch (c) {
        case 'C': return 0;
        case 'D': return 2;
        case 'E': return 4;
        case 'F': return 5;
        case 'G': return 7;
        case 'A': return 9;
        case 'B': return 11;
        default: return -1;
    }
}

bool ParsePitch(std::string_view s, int& midi) {
    if (s == "x" || s == "X") {
        midi = NoteEvent::kOwnPitch;
        return true;
    }
    if (s.empty()) return false;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    int pc = PitchClass(letter);
    if (pc < 0) return false;
    size_t i = 1;
    if (i < s.size() && (s[i] == '#' || s[i] == 'b')) {
        pc += s[i] == '#' ? 1 : -1;
        ++i;
    }
    bool negative = false;
    if (i < s.size() && s[i] == '-') {
        negative = true;
        ++i;
    }
    if (i + 1 != s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    const int octave = (s[i] - '0') * (negative ? -1 : 1);
    midi = (octave + 1) * 12 + pc;
    return midi >= 0 && midi <= 127;
}

float MidiToHz(int midi) { return 440.0f * std::pow(2.0f, (static_cast<float>(midi) - 69.0f) / 12.0f); }

}  // namespace

bool ParseNotes(std::string_view line, std::vector<NoteEvent>& out, std::string& error) {
    out.clear();
    float beat = 0;
    float length = 1;
    size_t pos = 0;
    int index = 0;
    while (pos < line.size()) {
        while (pos < line.size() && (std::isspace(static_cast<unsigned char>(line[pos])) || line[pos] == '|')) ++pos;
        if (pos >= line.size()) break;
        size_t end = pos;
        while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end])) && line[end] != '|') ++end;
        const std::string_view token = line.substr(pos, end - pos);
        pos = end;
        ++index;
        const auto bad = [&](const std::string& why) {
            error = "note " + std::to_string(index) + " '" + std::string(token) + "': " + why;
            return false;
        };
        std::string_view pitches = token;
        if (const size_t slash = token.find('/'); slash != std::string_view::npos) {
            pitches = token.substr(0, slash);
            const std::string beats(token.substr(slash + 1));
            char* stop = nullptr;
            const float v = std::strtof(beats.c_str(), &stop);
            if (beats.empty() || stop != beats.c_str() + beats.size() || !(v > 0) || v > 64)
                return bad("the length must be a number of beats above 0 and at most 64");
            length = v;
        }
        NoteEvent e;
        e.beat = beat;
        e.beats = length;
        if (pitches != "r" && pitches != "-") {
            size_t p = 0;
            while (p <= pitches.size()) {
                const size_t plus = std::min(pitches.find('+', p), pitches.size());
                int midi = 0;
                if (!ParsePitch(pitches.substr(p, plus - p), midi))
                    return bad("expected a pitch such as C4, F#3 or Bb2, x or r");
                e.pitches.push_back(midi);
                p = plus + 1;
            }
        }
        out.push_back(std::move(e));
        beat += length;
    }
    return true;
}

ClipSamples SynthesizeClip(const AudioClip& clip, std::vector<std::string>* problems) {
    ClipSamples result;
    const ClipRecipe& recipe = clip.synth;
    const auto problem = [&](const std::string& line) {
        if (problems) problems->push_back(line);
    };
    result.channels = std::clamp(clip.channels, 1, 2);
    if (clip.channels != result.channels) problem("channels must be 1 or 2; using " + std::to_string(result.channels));
    result.frequency = std::clamp(clip.frequency, kMinClipFrequency, kMaxClipFrequency);
    if (clip.frequency != result.frequency)
        problem("frequency must lie in " + std::to_string(kMinClipFrequency) + ".." + std::to_string(kMaxClipFrequency));
    if (recipe.Empty()) return result;
    float seconds = clip.SafeLength();
    if (seconds > kMaxClipSeconds) {
        problem("a synthesized clip lasts at most " + std::to_string(static_cast<int>(kMaxClipSeconds)) + " s");
        seconds = kMaxClipSeconds;
    }
    const float rate = static_cast<float>(result.frequency);
    const int channels = result.channels;
    const size_t frames = static_cast<size_t>(std::lround(seconds * rate));
    if (frames == 0) return result;

    const bool seamless = recipe.seamless;
    std::vector<float> mix(frames * static_cast<size_t>(channels), 0.0f);
    std::vector<float> mono;
    Scratch scratch;
    const uint32_t seed = static_cast<uint32_t>(recipe.seed);

    if (!recipe.layers.empty()) {
        // The layers of a seamless clip run on past its end, and that part fades into the start.
        const size_t fade = seamless ? std::min(static_cast<size_t>(kLoopFadeSeconds * rate), frames / 4) : 0;
        const size_t span = frames + fade;
        std::vector<float> layerMix;
        std::vector<float>& target = fade ? layerMix : mix;
        if (fade) layerMix.assign(span * static_cast<size_t>(channels), 0.0f);
        for (size_t i = 0; i < recipe.layers.size(); ++i) {
            const SynthLayer& L = recipe.layers[i];
            const size_t start = static_cast<size_t>(std::max(0.0f, Finite(L.start, 0)) * rate);
            if (start >= span) continue;
            LayerRun run;
            run.seed = Mix(seed, static_cast<uint32_t>(i));
            if (L.duration < 0 || !std::isfinite(L.duration)) {
                run.released = false;
                run.holdSamples = run.totalSamples = span - start;
                if (seamless && start == 0) run.loopPeriod = static_cast<float>(frames) / rate;
            } else {
                run.holdSamples = static_cast<size_t>(L.duration * rate);
                const float tail = std::max(0.0f, Finite(L.release, 0)) * rate;
                run.totalSamples = std::min(span - start, run.holdSamples + static_cast<size_t>(tail) + 1);
            }
            mono.assign(run.totalSamples, 0.0f);
            RenderLayer(L, run, rate, mono.data(), scratch);
            float left = 1, right = 1;
            PanGains(L.pan, channels, left, right);
            AddInto(target, channels, span, mono.data(), mono.size(), start, left, right, false);
        }
        if (fade) {
            const size_t ch = static_cast<size_t>(channels);
            for (size_t f = 0; f < fade; ++f) {
                const float w = static_cast<float>(f) / static_cast<float>(fade);
                for (size_t c = 0; c < ch; ++c)
                    mix[f * ch + c] = layerMix[f * ch + c] * w + layerMix[(frames + f) * ch + c] * (1 - w);
            }
            std::copy(layerMix.begin() + static_cast<std::ptrdiff_t>(fade * ch),
                      layerMix.begin() + static_cast<std::ptrdiff_t>(frames * ch), mix.begin() + static_cast<std::ptrdiff_t>(fade * ch));
        }
    }

    const float tempo = std::clamp(Finite(recipe.tempo, 120), 20.0f, 400.0f);
    const float beatSeconds = 60.0f / tempo;
    for (size_t t = 0; t < recipe.tracks.size(); ++t) {
        const SynthTrack& track = recipe.tracks[t];
        std::vector<NoteEvent> notes;
        std::string error;
        if (!ParseNotes(track.notes, notes, error)) problem("track " + std::to_string(t + 1) + ": " + error);
        if (notes.empty()) continue;
        const float lineBeats = notes.back().beat + notes.back().beats;
        const float gate = std::clamp(Finite(track.gate, 0.9f), 0.05f, 1.0f);
        const float own = std::max(0.01f, Finite(track.instrument.frequency, 440));
        const float releaseSec = std::max(0.0f, Finite(track.instrument.release, 0));
        float left = 1, right = 1;
        PanGains(track.instrument.pan, channels, left, right);
        // The same pitch held as long sounds the same every time: made once, added at every place.
        std::map<std::pair<int, size_t>, std::vector<float>> made;
        for (int r = 0; r < std::clamp(track.repeat, 1, 64); ++r)
            for (const NoteEvent& e : notes) {
                const float beat = Finite(track.startBeat, 0) + static_cast<float>(r) * lineBeats + e.beat;
                const size_t at = static_cast<size_t>(std::lround(beat * beatSeconds * rate));
                if (!seamless && at >= frames) continue;
                const size_t hold = static_cast<size_t>(std::lround(e.beats * gate * beatSeconds * rate));
                for (int pitch : e.pitches) {
                    const int key = pitch == NoteEvent::kOwnPitch ? -1 : std::clamp(pitch + track.transpose, 0, 127);
                    auto it = made.find({key, hold});
                    if (it == made.end()) {
                        LayerRun run;
                        run.pitchScale = key < 0 ? 1.0f : MidiToHz(key) / own;
                        run.holdSamples = hold;
                        run.totalSamples = std::min(frames, hold + static_cast<size_t>(releaseSec * rate) + 1);
                        run.seed = Mix(Mix(seed, 1000u + static_cast<uint32_t>(t)), static_cast<uint32_t>(key + 1));
                        std::vector<float> note(run.totalSamples, 0.0f);
                        RenderLayer(track.instrument, run, rate, note.data(), scratch);
                        it = made.emplace(std::make_pair(key, hold), std::move(note)).first;
                    }
                    AddInto(mix, channels, frames, it->second.data(), it->second.size(), seamless ? at % frames : at,
                            left, right, seamless);
                }
            }
    }

    // Echo: a delay line fed with the dry mix and its own output times the feedback, added to the
    // mix. Interleaved channels keep apart when the delay is counted in samples of all channels.
    // A seamless clip hears the echo of its end at its start: the line then runs on over the start
    // without input until the echo has died away, and what it gives is added there.
    const float echoMix = std::clamp(Finite(recipe.echoMix, 0), 0.0f, 1.0f);
    const float feedback = std::clamp(Finite(recipe.echoFeedback, 0), 0.0f, 0.95f);
    const size_t delay = static_cast<size_t>(std::clamp(Finite(recipe.echoSeconds, 0), 0.0f, 2.0f) * rate);
    if (echoMix > 0 && delay > 0 && delay < frames) {
        const size_t d = delay * static_cast<size_t>(channels);
        const size_t count = frames * static_cast<size_t>(channels);
        std::vector<float> line(d, 0.0f);
        float* x = mix.data();
        float* l = line.data();
        // Chunks of one delay, so that sample k of a chunk meets slot k of the line.
        for (size_t c = 0; c < count; c += d) {
            const size_t n = std::min(d, count - c);
            for (size_t k = 0; k < n; ++k) {
                const float e = l[k];
                l[k] = x[c + k] + feedback * e;
                x[c + k] += echoMix * e;
            }
        }
        if (seamless) {
            const float repeats = feedback > 0 ? std::ceil(std::log(1e-3f) / std::log(feedback)) : 1.0f;
            const size_t tail = std::min(count, static_cast<size_t>(static_cast<float>(d) * repeats));
            size_t slot = count % d;
            for (size_t k = 0; k < tail; ++k) {
                const float e = l[slot];
                l[slot] = feedback * e;
                x[k] += echoMix * e;
                slot = slot + 1 == d ? 0 : slot + 1;
            }
        }
    }

    if (!seamless) {
        const size_t end = std::min(frames, static_cast<size_t>(kEndFadeSeconds * rate));
        for (size_t i = 0; i < end; ++i) {
            const float w = static_cast<float>(i) / static_cast<float>(end);
            for (int c = 0; c < channels; ++c) mix[(frames - 1 - i) * channels + c] *= w;
        }
    }

    float peak = PeakOf(mix.data(), mix.size());
    if (!(peak > 0) || !std::isfinite(peak)) {
        if (!std::isfinite(peak)) problem("the recipe made samples that are not numbers; the clip stays silent");
        std::fill(mix.begin(), mix.end(), 0.0f);
        result.data = std::move(mix);
        return result;
    }
    const float saturate = std::clamp(Finite(recipe.saturate, 0), 0.0f, 20.0f);
    if (saturate > 0) {
        const float in = saturate / peak;
        const float out = peak / SoftClip(saturate);
        for (float& s : mix) s = SoftClip(s * in) * out;
        peak = PeakOf(mix.data(), mix.size());
    }
    // Levelled to the loudness, but never over the ceiling.
    const float loud = GatedLoudnessDecibels(mix.data(), frames, channels, result.frequency);
    const float ceiling = std::pow(10.0f, std::min(Finite(recipe.peak, -1), 0.0f) / 20.0f);
    const float toLoudness = std::pow(10.0f, (std::clamp(Finite(recipe.loudness, -18), -60.0f, 0.0f) - loud) / 20.0f);
    const float gain = std::min(toLoudness, ceiling / peak * 0.9999f);
    for (float& s : mix) s *= gain;
    result.data = std::move(mix);
    return result;
}

}  // namespace Platform
