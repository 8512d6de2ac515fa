#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Presentation.h"

namespace Platform {

void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& t) {
    t.Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("loop", &ParticleSystem::loop)
        .Field("duration", &ParticleSystem::duration)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        // These size the particle list and the emission loop, so they are bounded.
        .Field("rateOverTime", &ParticleSystem::rateOverTime, 0.0f, MaxRate)
        .Field("burstCount", &ParticleSystem::burstCount, 0, MaxParticlesLimit)
        .Field("maxParticles", &ParticleSystem::maxParticles, 0, MaxParticlesLimit)
        .Field("emission", &ParticleSystem::emissionEnabled)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("spreadAngle", &ParticleSystem::spreadAngle)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("endSizeScale", &ParticleSystem::endSizeScale);
    using NoArg = void (ParticleSystem::*)();
    t.Method("Play", static_cast<NoArg>(&ParticleSystem::Play))
        .Method("Stop", static_cast<NoArg>(&ParticleSystem::Stop))
        .Method("Clear", static_cast<NoArg>(&ParticleSystem::Clear));
}

template <class F>
void ParticleSystem::ForEach(bool withChildren, F&& f) {
    if (!withChildren || !GetGameObject()) {
        f(*this);
        return;
    }
    // Inactive children too: playing a parent readies what it will show once they are switched on.
    // Walked in place (no list made): a tyre's smoke starts in the middle of a race.
    GetGameObject()->Walk(true, [&](const GameObject& go) {
        for (const auto& c : go.Components())
            if (auto* p = MemoCast<ParticleSystem>(c.get()); p && !c->IsDestroying()) f(*p);
        return true;
    });
}

void ParticleSystem::Play(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& p) {
        if (p.playing && !p.cycleDone) return;
        p.playing = true;
        p.cycleDone = false;
        p.cycleTime = 0;
        p.pending = 0;
        if (p.emissionEnabled) p.Emit(p.burstCount);
    });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    ForEach(withChildren, [clear](ParticleSystem& p) {
        p.playing = false;
        p.cycleDone = false;
        p.pending = 0;
        if (clear) p.particles.clear();
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& p) { p.particles.clear(); });
}

bool ParticleSystem::IsEmitting() const { return playing && emissionEnabled && !cycleDone; }

void ParticleSystem::Emit(int count) {
    // A run that never shows a frame makes no particles; the system still plays, cycles and stops
    // as it would (particles are only drawn, and no one reads them).
    if (!Presentation::FramesShown()) return;
    int room = std::max(maxParticles, 0) - static_cast<int>(particles.size());
    if (std::min(count, room) <= 0) return;
    const Transform* t = GetGameObject() ? GetTransform() : nullptr;
    const Vector3 origin = t ? t->GetPosition() : Vector3{};
    for (int i = 0; i < std::min(count, room); ++i) particles.push_back({0.0f, births++, origin});
}

void ParticleSystem::Simulate(float dt) {
    if (!(dt > 0)) return;
    float lifetime = startLifetime > 0 ? startLifetime : 0.0f;
    for (Particle& p : particles) p.age += dt;
    particles.erase(std::remove_if(particles.begin(), particles.end(), [&](const Particle& p) { return p.age >= lifetime; }),
                    particles.end());
    if (!playing) return;

    float cycle = duration > 0 ? duration : 0.0f;
    float emitFor = dt;
    bool ends = !loop && !cycleDone && cycleTime + dt >= cycle;
    if (ends) emitFor = std::max(cycle - cycleTime, 0.0f);
    if (IsEmitting()) {
        float rate = rateOverTime > 0 && std::isfinite(rateOverTime) ? rateOverTime : 0.0f;
        pending += rate * emitFor;
        // A hair of slack so frame times that sum to a whole particle in decimal do so in floats.
        float owed = std::floor(pending + 1e-4f);
        if (!(owed >= 0)) owed = 0;  // NaN from an endless step
        pending -= owed;
        if (!std::isfinite(pending)) pending = 0;
        // More than fit is capped before it becomes an int: a rate set in code may be huge.
        const int cap = std::max(maxParticles, 0);
        Emit(owed < static_cast<float>(cap) ? static_cast<int>(owed) : cap);
    }
    if (!cycleDone) cycleTime += dt;
    if (ends) {
        cycleDone = true;
        cycleTime = cycle;
    }
    if (loop && cycle > 0 && cycleTime >= cycle) {
        cycleTime = std::fmod(cycleTime, cycle);
        if (emissionEnabled) Emit(burstCount);
    }
    // A single cycle that has ended stops playing once its particles are gone.
    if (cycleDone && particles.empty()) playing = false;
}

void ParticleSystem::OnEnable() {
    // Room for every particle from the start: a burst in the middle of a race allocates nothing.
    particles.reserve(static_cast<size_t>(std::clamp(maxParticles, 0, MaxParticlesLimit)));
    if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() { Stop(false, true); }

void ParticleSystem::Update() { Simulate(Time::DeltaTime()); }

}  // namespace Platform
