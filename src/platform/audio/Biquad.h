#pragma once
#include <algorithm>
#include <cmath>

namespace Platform {

// A second-order filter (the usual cookbook low-, high- and band-pass shapes), direct form I in
// floats: each output waits on one multiply and one add of the last, which keeps long runs of
// samples quick. Shared by the clip synthesizer, the software low-pass of the sound device
// and the signal measures.
struct Biquad {
    enum class Shape { LowPass, HighPass, BandPass };

    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    // Cut-off (or centre) clamped to 10 Hz .. 0.45 of the rate, Q to 0.1 .. 20.
    void Set(Shape shape, float cutoffHz, float q, float rate) {
        const float fc = std::clamp(cutoffHz, 10.0f, 0.45f * rate);
        const float qq = std::clamp(q, 0.1f, 20.0f);
        const float w = 6.2831853f * fc / rate;
        const float cw = std::cos(w);
        const float alpha = std::sin(w) / (2 * qq);
        const float a0 = 1 + alpha;
        switch (shape) {
            case Shape::LowPass:
                b0 = (1 - cw) / 2 / a0;
                b1 = (1 - cw) / a0;
                b2 = b0;
                break;
            case Shape::HighPass:
                b0 = (1 + cw) / 2 / a0;
                b1 = -(1 + cw) / a0;
                b2 = b0;
                break;
            case Shape::BandPass:
                b0 = alpha / a0;
                b1 = 0;
                b2 = -alpha / a0;
                break;
        }
        a1 = -2 * cw / a0;
        a2 = (1 - alpha) / a0;
    }
    float Run(float x) {
        const float feed = b0 * x + b1 * x1 + b2 * x2 - a2 * y2;
        const float y = feed - a1 * y1;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
    void Clear() { x1 = x2 = y1 = y2 = 0; }
};

}  // namespace Platform
