/*
 * Connects the sources to one backend and drives both once per frame. Sources register through
 * AttachSystem and get their voice ids from Start. FrameEnd advances them, publishes their voices,
 * sends the state of each group and then closes the backend's frame. The source list holds plain
 * pointers, so a source has to unregister before it is destroyed.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/HeadlessAudioBackend.h"
#include "platform/core/SceneManager.h"

namespace Platform {

AudioSystem::AudioSystem(std::unique_ptr<IAudioBackend> b) : backend(std::move(b)) {
    // The headless backend stands in for a null one, so the other methods use the pointer without
    // a check.
    if (!backend) backend = std::make_unique<HeadlessAudioBackend>();
    if (!Engine::HasCurrent()) return;
    // Picks up sources enabled before this system existed; later ones attach themselves in
    // OnEnable.
    for (AudioSource* s : Engine::Current().Scenes().FindObjectsOfType<AudioSource>())
        if (s->IsActiveAndEnabled()) s->AttachSystem(this);
}

AudioSystem::~AudioSystem() {
    // Sources outliving the system keep their state and simply stop sounding.
    auto left = sources;
    // Walks a copy, because DetachSystem calls Unregister, which erases from the list itself.
    for (AudioSource* s : left) s->DetachSystem();
}

AudioSystem* AudioSystem::Current() {
    return Engine::HasCurrent() ? Engine::Current().GetSystem<AudioSystem>() : nullptr;
}

HeadlessAudioBackend* AudioSystem::Headless() const { return dynamic_cast<HeadlessAudioBackend*>(backend.get()); }

void AudioSystem::AddMixer(AudioMixer* mixer) {
    if (mixer && std::find(mixers.begin(), mixers.end(), mixer) == mixers.end()) mixers.push_back(mixer);
}

void AudioSystem::Register(AudioSource* source) {
    if (source && std::find(sources.begin(), sources.end(), source) == sources.end()) sources.push_back(source);
}

void AudioSystem::Unregister(AudioSource* source) {
    auto it = std::find(sources.begin(), sources.end(), source);
    if (it != sources.end()) sources.erase(it);
}

VoiceId AudioSystem::Start(AudioVoice voice, const AudioPlayEvent& play) {
    // Skips 0 when the counter wraps around, since that id means no voice.
    if (nextVoice == 0) nextVoice = 1;
    voice.id = nextVoice++;
    backend->StartVoice(voice, play);
    return voice.id;
}

void AudioSystem::Stop(VoiceId id) {
    if (id != 0) backend->StopVoice(id);
}

void AudioSystem::PrepareClip(const AudioClip* clip) {
    if (clip) backend->PrepareClip(*clip);
}

void AudioSystem::SetPaused(bool p) {
    // A repeated call stops here, so the backend hears only of changes.
    if (paused == p) return;
    paused = p;
    backend->SetPaused(p);
}

void AudioSystem::FrameEnd() {
    // The device plays on real time; the game clock's scale does not slow it down.
    float dt = paused ? 0.0f : Time::UnscaledDeltaTime();
    for (size_t i = 0; i < sources.size(); ++i) sources[i]->Advance(dt);
    // Comes after the advance, so a voice that ran out this frame has been stopped and is not
    // reported again.
    for (AudioSource* s : sources) s->PublishVoices(*backend);

    // Every group in use or owned by a known mixer, with the mixer that sets its parameters.
    // Scratch lists kept between frames: the steady state allocates nothing.
    auto& groups = scratchGroups;
    auto& seen = scratchMixers;
    groups.clear();
    seen.assign(mixers.begin(), mixers.end());
    auto addGroup = [&](const AudioMixerGroup* g, const AudioMixer* owner) {
        if (!g) return;
        for (const auto& e : groups)
            if (e.first == g) return;
        // The group's own mixer takes precedence over the one it was found through.
        const AudioMixer* m = g->GetMixer() ? g->GetMixer() : owner;
        groups.emplace_back(g, m);
        if (m && std::find(seen.begin(), seen.end(), m) == seen.end()) seen.push_back(m);
    };
    for (AudioSource* s : sources) addGroup(s->outputAudioMixerGroup.Get(), nullptr);
    // Runs by index and reads the size anew, because addGroup can append to this list: a mixer
    // found through a group is then visited in the same pass, and a reallocation does no harm.
    for (size_t i = 0; i < seen.size(); ++i) {
        const AudioMixer* m = seen[i];
        for (const auto& g : m->groups) addGroup(g.Get(), m);
        // A parameter may act on a group that its mixer does not list.
        for (const auto& p : m->exposedParameters) addGroup(p.group.Get(), m);
    }
    for (const auto& [g, m] : groups) {
        AudioGroupState state;
        state.group = g;
        // A group without a mixer passes through unchanged, at gain 1 with the filter open.
        state.gain = m ? m->GroupGain(g) : 1.0f;
        state.lowpassHz = m ? m->GroupLowpass(g) : kLowpassOpenHz;
        backend->UpdateGroup(state);
    }
    backend->EndFrame();
}

}  // namespace Platform
