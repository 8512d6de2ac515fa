#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace Platform {

template <class T>
class TypeBuilder;

// A particle effect as state: playing, emitting and roughly how many particles are alive
// (rate x time, each living `startLifetime`), on game time. Each particle keeps only its age, a
// serial number and where the emitter was when it was born; the renderer works out the rest
// (direction, speed, size, fade) from those, so drawing never feeds back into the game.
class ParticleSystem final : public Component {
public:
    static void Reflect(TypeBuilder<ParticleSystem>& t);
    // The largest authored values: what one effect could sensibly show.
    static constexpr int MaxParticlesLimit = 100000;
    static constexpr float MaxRate = 100000;

    bool playOnAwake = true;
    bool loop = true;
    float duration = 5;       // one cycle, seconds
    float startLifetime = 1;
    float rateOverTime = 10;  // particles per second while emitting
    int burstCount = 0;       // emitted at once when each cycle starts
    int maxParticles = 1000;
    bool emissionEnabled = true;
    Color startColor = Color::white();
    // The look, read only by the renderer. Particles leave their birth point at `startSpeed`
    // (m/s) inside a cone of `spreadAngle` degrees round the emitter's up (180: every way),
    // fall with `gravityModifier` times 9.81 m/s^2 (negative rises), and grow from `startSize`
    // (metres) to `startSize * endSizeScale` over their life while fading out.
    float startSpeed = 1;
    float startSize = 0.3f;
    float spreadAngle = 30;
    float gravityModifier = 0;
    float endSizeScale = 1;

    struct Particle {
        float age = 0;
        std::uint32_t serial = 0;  // counts the emitter's births; seeds the particle's look
        Vector3 origin;            // the emitter's world position at its birth
    };

    // Starts (or keeps) playing; `withChildren` does the same for the systems below this one.
    void Play() { Play(true); }
    void Play(bool withChildren);
    // Stops emitting; live particles die out on their own unless `clear`.
    void Stop() { Stop(true, false); }
    void Stop(bool withChildren, bool clear = false);
    // Removes every live particle.
    void Clear() { Clear(true); }
    void Clear(bool withChildren);

    bool IsPlaying() const { return playing; }
    // Playing, emission on and (for a single cycle) still inside it.
    bool IsEmitting() const;
    // Playing or particles still alive.
    bool IsAlive() const { return playing || !particles.empty(); }
    void SetEmissionEnabled(bool enabled) { emissionEnabled = enabled; }
    bool IsEmissionEnabled() const { return emissionEnabled; }
    int ParticleCount() const { return static_cast<int>(particles.size()); }
    // The live particles, oldest first.
    const std::vector<Particle>& Particles() const { return particles; }
    float GetTime() const { return cycleTime; }

    // Advances the effect by `dt` seconds; Update does this with the frame's game time.
    void Simulate(float dt);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    template <class F>
    void ForEach(bool withChildren, F&& f);
    void Emit(int count);

    bool playing = false;
    bool cycleDone = false;  // a single cycle reached its end
    float cycleTime = 0;
    float pending = 0;       // fractional particles owed by the rate
    std::uint32_t births = 0;
    std::vector<Particle> particles;
};

}  // namespace Platform
