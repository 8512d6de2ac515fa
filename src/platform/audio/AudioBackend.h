#pragma once
#include <cstdint>
#include <string>

#include "platform/audio/AudioMixer.h"

namespace Platform {

class AudioClip;

using VoiceId = uint32_t;  // 0 is never a voice

// One sounding play of a clip: a source's main play or one of its one-shots.
struct AudioVoice {
    VoiceId id = 0;
    const AudioClip* clip = nullptr;
    const AudioMixerGroup* group = nullptr;  // none: straight to the output
    float gain = 1;    // source volume x one-shot scale, 0 while muted; the group's gain is separate
    float pitch = 1;
    float time = 0;    // position in the clip, seconds
    bool loop = false;
    bool paused = false;
    bool oneShot = false;
};

// What was asked to play, for logs and tests.
struct AudioPlayEvent {
    std::string source;  // name of the source's game object
    std::string clip;
    std::string group;   // "" when the source is not routed
    float volume = 1;    // source volume x one-shot scale
    float pitch = 1;
    float time = 0;      // game time of the play
    bool oneShot = false;
    bool muted = false;
};

// State of one mixer group for the frame: linear gain and the low-pass cut-off of its effects.
struct AudioGroupState {
    const AudioMixerGroup* group = nullptr;
    float gain = 1;
    float lowpassHz = kLowpassOpenHz;
};

// A sound device behind the audio system. Voices start and stop as the game asks; once per frame
// the backend gets the state of every live voice and every known group, then EndFrame.
class IAudioBackend {
public:
    virtual ~IAudioBackend() = default;
    virtual void StartVoice(const AudioVoice& voice, const AudioPlayEvent& play) = 0;
    virtual void StopVoice(VoiceId id) = 0;
    virtual void UpdateVoice(const AudioVoice& voice) = 0;
    virtual void UpdateGroup(const AudioGroupState& group) = 0;
    virtual void EndFrame() {}
    // Makes the clip ready to play at once (a device makes its samples here); a play of a clip
    // never prepared prepares it on the spot.
    virtual void PrepareClip(const AudioClip& /*clip*/) {}
    // The whole device holds still (the game is suspended) or goes on.
    virtual void SetPaused(bool /*paused*/) {}
};

}  // namespace Platform
