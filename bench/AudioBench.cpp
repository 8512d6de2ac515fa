// The sound's two costs: making every clip from its recipe at start-up, and mixing a frame of a race
// (eight cars' engines and the music) on OpenAL Soft's loopback device, which mixes exactly as for
// a sound card but into memory. Run from the repository root or with LASTSPOT_CONTENT_DIR set.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "AllocCounter.h"
#include "BenchContent.h"
#include "platform/PlatformTypes.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClipSynth.h"
#include "platform/audio/OpenALAudioBackend.h"
#include "platform/content/ContentDatabase.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace {

using namespace Platform;

constexpr int Rate = 44100;
constexpr int FrameSamples = Rate / 60;

// Every clip of the content ("assets/*Clip.json"), loaded once.
std::vector<AudioClip*> ContentClips(ContentDatabase& db) {
    std::vector<AudioClip*> clips;
    for (const auto& entry : std::filesystem::directory_iterator(db.Root() + "/assets")) {
        const std::string name = entry.path().stem().string();
        if (name.ends_with("Clip"))
            if (auto* clip = db.GetAsset<AudioClip>(name)) clips.push_back(clip);
    }
    return clips;
}

// The start-up's work: every clip made from its recipe, one after the other.
void BM_SynthesizeAllClips(benchmark::State& state) {
    RegisterPlatformTypes();
    Engine engine;
    ContentDatabase db(BenchContentDir());
    const std::vector<AudioClip*> clips = ContentClips(db);
    if (clips.empty()) {
        state.SkipWithError("no clips in the content");
        return;
    }
    double seconds = 0;
    for (const AudioClip* c : clips) seconds += c->length * c->channels;
    for (auto _ : state)
        for (const AudioClip* c : clips) {
            ClipSamples s = SynthesizeClip(*c);
            benchmark::DoNotOptimize(s.data.data());
        }
    state.counters["clips"] = static_cast<double>(clips.size());
    state.counters["channel_s"] = seconds;  // seconds of sound made per iteration, over all channels
}
BENCHMARK(BM_SynthesizeAllClips)->Unit(benchmark::kMillisecond);

// One clip at a time, to see which recipe costs what.
void BM_SynthesizeClip(benchmark::State& state, const std::string& name) {
    RegisterPlatformTypes();
    Engine engine;
    ContentDatabase db(BenchContentDir());
    const AudioClip* clip = db.GetAsset<AudioClip>(name);
    if (!clip) {
        state.SkipWithError("no such clip");
        return;
    }
    for (auto _ : state) {
        ClipSamples s = SynthesizeClip(*clip);
        benchmark::DoNotOptimize(s.data.data());
    }
}
BENCHMARK_CAPTURE(BM_SynthesizeClip, Music, std::string("MusicClip"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesizeClip, Engine, std::string("CarEngineClip"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesizeClip, Fanfare, std::string("WinFanfareClip"))->Unit(benchmark::kMillisecond);

// A race's sound: eight engines looping at eight pitches on the sound group, the music on the
// music group behind its low-pass. range(0): 0 = the device's mix of one frame's samples alone,
// 1 = a whole frame of the audio system (sources advanced, voices and groups handed to the
// device) and then the mix. range(1): 1 = our own low-pass on streamed samples instead of EFX.
void BM_MixFrame8Engines(benchmark::State& state) {
    const bool wholeFrame = state.range(0) != 0;
    ::setenv("ALSOFT_DRIVERS", "null", 1);  // the loopback device needs no sound system
    RegisterPlatformTypes();
    ContentDatabase db(BenchContentDir());  // outlives the engine: it owns the assets
    auto* engineClip = db.GetAsset<AudioClip>("CarEngineClip");
    auto* musicClip = db.GetAsset<AudioClip>("MusicClip");
    auto* mixer = db.GetAsset<AudioMixer>("GameMixer");
    auto* sound = db.GetAsset<AudioMixerGroup>("Sound");
    auto* music = db.GetAsset<AudioMixerGroup>("Music");
    if (!engineClip || !musicClip || !mixer || !sound || !music) {
        state.SkipWithError("the content lacks the engine, the music or the mixer");
        return;
    }
    auto engine = std::make_unique<Engine>();
    OpenALOptions options;
    options.loopback = true;
    options.loopbackFrequency = Rate;
    options.softwareLowpass = state.range(1) != 0;
    std::string why;
    auto backend = OpenALAudioBackend::Open(options, &why);
    if (!backend) {
        state.SkipWithError(why.c_str());
        return;
    }
    OpenALAudioBackend* device = backend.get();
    engine->AddSystem(std::make_unique<AudioSystem>(std::move(backend)));
    AudioSystem::Current()->AddMixer(mixer);
    mixer->SetFloat("MusicLowpass", 5000);
    auto source = [&](const char* name, AudioClip* clip, AudioMixerGroup* group, float volume, float pitch) {
        auto* s = GameObject::Create(name)->AddComponent<AudioSource>();
        s->clip = clip;
        s->outputAudioMixerGroup = group;
        s->loop = true;
        s->SetVolume(volume);
        s->SetPitch(pitch);
        s->Play();
    };
    for (int i = 0; i < 8; ++i) source("Engine", engineClip, sound, 0.5f, 0.8f + 0.14f * static_cast<float>(i));
    source("Music", musicClip, music, 0.5f, 1.0f);
    std::vector<float> out(2 * FrameSamples);
    for (int i = 0; i < 30; ++i) {
        engine->StepFrames(1, 1.0f / 60.0f);
        device->Render(out.data(), FrameSamples);
    }
    Bench::AllocCounter allocs;
    for (auto _ : state) {
        if (wholeFrame) engine->StepFrames(1, 1.0f / 60.0f);
        device->Render(out.data(), FrameSamples);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(allocs.Allocations()), benchmark::Counter::kAvgIterations);
    state.counters["voices"] = static_cast<double>(device->SoundingVoices());
    engine.reset();
}
BENCHMARK(BM_MixFrame8Engines)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->ArgNames({"frame", "ourLowpass"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
