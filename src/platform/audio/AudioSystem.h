#pragma once
#include <memory>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Engine.h"

namespace Platform {

class AudioClip;
class AudioSource;
class AudioMixer;
class HeadlessAudioBackend;

// Drives the sound device: advances every enabled audio source at the end of the frame and hands
// the backend the state of all voices and mixer groups. Mixer values are read every frame whatever
// the time scale, so parameter ramps on real time work while the game is paused.
// Add it to the engine before content loads; sources enabled earlier are picked up when it is made.
class AudioSystem final : public EngineSystem {
public:
    // Headless when no backend is given.
    explicit AudioSystem(std::unique_ptr<IAudioBackend> backend = nullptr);
    ~AudioSystem() override;

    // The current engine's audio system, or none.
    static AudioSystem* Current();

    IAudioBackend& Backend() { return *backend; }
    // The backend when it is the headless one (tests read the play log from it).
    HeadlessAudioBackend* Headless() const;

    // Groups of this mixer are reported every frame even when nothing plays on them.
    void AddMixer(AudioMixer* mixer);

    // The clip is made ready on the device now rather than at its first play (start-up work).
    void PrepareClip(const AudioClip* clip);
    // The game is suspended: the device holds every voice where it is and sources do not advance
    // until it goes on.
    void SetPaused(bool paused);
    bool IsPaused() const { return paused; }

    void FrameEnd() override;

    // Used by audio sources.
    void Register(AudioSource* source);
    void Unregister(AudioSource* source);
    VoiceId Start(AudioVoice voice, const AudioPlayEvent& play);
    void Stop(VoiceId id);
    size_t SourceCount() const { return sources.size(); }

private:
    std::unique_ptr<IAudioBackend> backend;
    std::vector<AudioSource*> sources;  // enabled sources; each unregisters when disabled or destroyed
    std::vector<AudioMixer*> mixers;
    VoiceId nextVoice = 1;
    bool paused = false;
    std::vector<std::pair<const AudioMixerGroup*, const AudioMixer*>> scratchGroups;
    std::vector<const AudioMixer*> scratchMixers;
};

}  // namespace Platform
