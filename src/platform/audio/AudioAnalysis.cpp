/*
 * Measures blocks of float samples: levels, pitch and a hash. The functions keep no state between
 * calls. The level measures average squared samples and pass the mean power through one conversion
 * to decibels, so empty and silent input read alike. ToMono turns interleaved frames into the
 * single channel that the band and pitch measures expect.
 */
#include "platform/audio/AudioAnalysis.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio/Biquad.h"

namespace Platform {

namespace {
// The factor is 10 and not 20 because the input is already squared: a mean power of 0.01 gives -20
// dB. The cut-off of 1e-20 is exactly -200 dB, so the result meets the silence value without a
// jump and log10 never sees zero.
float PowerToDecibels(double power) {
    return power > 1e-20 ? static_cast<float>(10.0 * std::log10(power)) : kSilenceDecibels;
}
}  // namespace

float PeakOf(const float* samples, size_t count) {
    // Eight running maxima side by side: one would wait on the last for every sample.
    float lane[8] = {};
    size_t i = 0;
    for (; i + 8 <= count; i += 8)
        for (size_t k = 0; k < 8; ++k) lane[k] = std::max(lane[k], std::fabs(samples[i + k]));
    float peak = 0;
    // The tail, at most seven samples: 19 samples make two groups of eight and leave three.
    for (; i < count; ++i) peak = std::max(peak, std::fabs(samples[i]));
    for (float l : lane) peak = std::max(peak, l);
    return peak;
}

float RmsDecibels(const float* samples, size_t count) {
    if (count == 0) return kSilenceDecibels;
    double sum = 0;
    for (size_t i = 0; i < count; ++i) sum += static_cast<double>(samples[i]) * samples[i];
    return PowerToDecibels(sum / static_cast<double>(count));
}

float GatedLoudnessDecibels(const float* interleaved, size_t frames, int channels, int rate) {
    if (frames == 0 || channels <= 0 || rate <= 0) return kSilenceDecibels;
    // Ten milliseconds in frames, 441 at 44100 Hz. A rate under 100 would give 0 and the loop
    // below would never advance, hence the minimum of 1.
    const size_t block = std::max<size_t>(1, static_cast<size_t>(rate) / 100);
    std::vector<double> powers;
    powers.reserve(frames / block + 1);
    for (size_t start = 0; start < frames; start += block) {
        const size_t end = std::min(frames, start + block);
        // Four partial sums in floats (a block is short), added up in doubles.
        float part[4] = {};
        // From here the indices count samples, not frames: a stereo block of 441 frames spans 882
        // values.
        size_t i = start * channels;
        const size_t stop = end * channels;
        for (; i + 4 <= stop; i += 4)
            for (size_t k = 0; k < 4; ++k) part[k] += interleaved[i + k] * interleaved[i + k];
        double sum = static_cast<double>(part[0]) + part[1] + part[2] + part[3];
        for (; i < stop; ++i) sum += static_cast<double>(interleaved[i]) * interleaved[i];
        // Divides by the block's real size, so a short last block is not read as quieter than it
        // is.
        powers.push_back(sum / static_cast<double>((end - start) * channels));
    }
    const double loudest = *std::max_element(powers.begin(), powers.end());
    const double gate = loudest * 1e-3;
    double sum = 0;
    size_t kept = 0;
    for (double p : powers)
        if (p >= gate) {
            sum += p;
            ++kept;
        }
    return kept ? PowerToDecibels(sum / static_cast<double>(kept)) : kSilenceDecibels;
}

float BandDecibels(const float* mono, size_t count, int rate, float lowHz, float highHz) {
    Biquad hp1, hp2, lp1, lp2;
    const float r = static_cast<float>(rate);
    // Two equal sections in series give each slope its fourth order. The copies are taken before
    // any sample runs, so both sections of a pair start alike.
    hp1.Set(Biquad::Shape::HighPass, lowHz, 0.7071f, r);
    hp2 = hp1;
    lp1.Set(Biquad::Shape::LowPass, highHz, 0.7071f, r);
    lp2 = lp1;
    double sum = 0;
    for (size_t i = 0; i < count; ++i) {
        const float y = lp2.Run(lp1.Run(hp2.Run(hp1.Run(mono[i]))));
        sum += static_cast<double>(y) * y;
    }
    return count ? PowerToDecibels(sum / static_cast<double>(count)) : kSilenceDecibels;
}

float EstimatePitchHz(const float* mono, size_t count, int rate, float minHz, float maxHz) {
    // The negated comparisons turn away NaN limits as well.
    if (rate <= 0 || !(minHz > 0) || !(maxHz > minHz)) return 0;
    // High pitches mean short lags: 100 to 1000 Hz at a rate of 44100 gives lags 44 to 442. The
    // minimum of 2 keeps minLag - 1 above lag 0, where any signal matches itself perfectly.
    const size_t minLag = std::max<size_t>(2, static_cast<size_t>(rate / maxHz));
    const size_t maxLag = static_cast<size_t>(rate / minHz) + 1;
    if (count < 2 * maxLag + 2) return 0;
    const size_t n = count - maxLag - 1;  // lags run one past maxLag, for the peak's neighbours
    std::vector<double> corr(maxLag + 2, 0.0);
    double energy0 = 0;
    for (size_t i = 0; i < n; ++i) energy0 += static_cast<double>(mono[i]) * mono[i];
    if (energy0 <= 0) return 0;
    double best = 0;
    for (size_t lag = minLag - 1; lag <= maxLag + 1 && lag < corr.size(); ++lag) {
        double c = 0, e = 0;
        for (size_t i = 0; i < n; ++i) {
            c += static_cast<double>(mono[i]) * mono[i + lag];
            e += static_cast<double>(mono[i + lag]) * mono[i + lag];
        }
        // Dividing by the energy of both windows keeps the value within -1 to 1, so a decaying
        // note is not marked down at longer lags.
        corr[lag] = e > 0 ? c / std::sqrt(energy0 * e) : 0;
        if (lag >= minLag && lag <= maxLag) best = std::max(best, corr[lag]);
    }
    if (best < 0.3) return 0;
    // The shortest lag close to the best one: a multiple of the period correlates as well.
    for (size_t lag = minLag; lag <= maxLag; ++lag) {
        if (corr[lag] < 0.9 * best || corr[lag] < corr[lag - 1] || corr[lag] < corr[lag + 1]) continue;
        const double a = corr[lag - 1], b = corr[lag], c = corr[lag + 1];
        // A parabola through the three points places the peak between whole lags: 0.8, 1.0, 0.9
        // gives a denominator of -0.3 and a shift of about +0.17, towards the higher neighbour.
        const double denom = a - 2 * b + c;
        const double shift = denom != 0 ? 0.5 * (a - c) / denom : 0;
        return static_cast<float>(rate / (static_cast<double>(lag) + std::clamp(shift, -0.5, 0.5)));
    }
    return 0;
}

std::vector<float> ToMono(const float* interleaved, size_t frames, int channels) {
    std::vector<float> out(frames, 0.0f);
    if (channels <= 0) return out;
    for (size_t f = 0; f < frames; ++f) {
        float sum = 0;
        for (int c = 0; c < channels; ++c) sum += interleaved[f * channels + c];
        out[f] = sum / static_cast<float>(channels);
    }
    return out;
}

uint64_t HashSamples(const std::vector<float>& samples) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (float s : samples) {
        uint32_t bits = 0;
        std::memcpy(&bits, &s, sizeof bits);
        for (int i = 0; i < 4; ++i) {
            // Takes the low byte first by shifting, so the result does not depend on the machine's
            // byte order. Since bits are hashed and not values, 0.0 and -0.0 differ.
            h ^= (bits >> (8 * i)) & 0xffu;
            h *= 0x100000001b3ull;
        }
    }
    return h;
}

}  // namespace Platform
