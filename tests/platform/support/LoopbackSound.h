#pragma once
// What the game sounds like, rendered on OpenAL Soft's loopback device: real samples, mixed by the
// library as for a sound card, with no sound card, driver or server involved.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/audio/AudioAnalysis.h"
#include "platform/audio/OpenALAudioBackend.h"
#include "platform/core/Engine.h"

namespace LoopbackSound {

inline constexpr int Rate = 44100;
inline constexpr int FrameSamples = Rate / 60;  // one frame of the game at 60 a second

// A loopback device; fails the test when there is none. The library is told to probe no sound
// system at all: the loopback device needs none, and a test must not reach the machine's.
inline std::unique_ptr<Platform::OpenALAudioBackend> Open(bool softwareLowpass = false) {
    ::setenv("ALSOFT_DRIVERS", "null", 1);
    ::setenv("ALSOFT_CONF", "/dev/null", 1);
    Platform::OpenALOptions options;
    options.loopback = true;
    options.loopbackFrequency = Rate;
    options.softwareLowpass = softwareLowpass;
    std::string why;
    auto device = Platform::OpenALAudioBackend::Open(options, &why);
    EXPECT_NE(device, nullptr) << why;
    return device;
}

// Sound of `seconds` of the game: each frame of the engine (1/60 s), then that frame's samples.
// Interleaved stereo.
inline std::vector<float> Run(Platform::Engine& engine, Platform::OpenALAudioBackend& device, float seconds) {
    const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
    std::vector<float> out(static_cast<size_t>(frames) * FrameSamples * 2);
    for (int i = 0; i < frames; ++i) {
        engine.StepFrames(1, 1.0f / 60.0f);
        device.Render(out.data() + static_cast<size_t>(i) * FrameSamples * 2, FrameSamples);
    }
    return out;
}

inline std::vector<float> Mono(const std::vector<float>& stereo) {
    return Platform::ToMono(stereo.data(), stereo.size() / 2, 2);
}
inline float Peak(const std::vector<float>& s) { return Platform::PeakOf(s.data(), s.size()); }
inline float Rms(const std::vector<float>& s) { return Platform::RmsDecibels(s.data(), s.size()); }
inline float Band(const std::vector<float>& stereo, float lowHz, float highHz) {
    const std::vector<float> m = Mono(stereo);
    return Platform::BandDecibels(m.data(), m.size(), Rate, lowHz, highHz);
}
inline float Pitch(const std::vector<float>& stereo, float minHz, float maxHz) {
    const std::vector<float> m = Mono(stereo);
    return Platform::EstimatePitchHz(m.data(), m.size(), Rate, minHz, maxHz);
}

}  // namespace LoopbackSound
