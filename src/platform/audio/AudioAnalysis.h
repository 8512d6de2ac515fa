#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Platform {

// Measures of sample data (floats, full scale 1), for levelling synthesized clips and for checking
// what the sound device renders. Decibels are relative to full scale; silence reads as -200.
inline constexpr float kSilenceDecibels = -200.0f;

float PeakOf(const float* samples, size_t count);
float RmsDecibels(const float* samples, size_t count);
// Loudness of the parts that sound: RMS over 10 ms blocks, leaving out the blocks more than 30 dB
// below the loudest, so a short hit and a long tail of silence read like the hit alone.
float GatedLoudnessDecibels(const float* interleaved, size_t frames, int channels, int rate);
// RMS of the band between lowHz and highHz (fourth-order slopes on both sides).
float BandDecibels(const float* mono, size_t count, int rate, float lowHz, float highHz);
// Fundamental between minHz and maxHz by autocorrelation; 0 when nothing periodic is found.
float EstimatePitchHz(const float* mono, size_t count, int rate, float minHz, float maxHz);
// Average of the channels of interleaved frames.
std::vector<float> ToMono(const float* interleaved, size_t frames, int channels);
// FNV-1a over the bits of the samples: equal hashes mean equal samples, for practical purposes.
uint64_t HashSamples(const std::vector<float>& samples);

}  // namespace Platform
