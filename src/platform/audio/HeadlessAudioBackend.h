#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/core/RecentLog.h"

namespace Platform {

// No device: keeps the live voices and groups it is given, and the last plays with a count of all,
// so tests and --headless runs can read what would have been heard. The play history is bounded:
// a batch run of any length holds the same memory.
class HeadlessAudioBackend final : public IAudioBackend {
public:
    explicit HeadlessAudioBackend(size_t keptPlays = RecentLog<AudioPlayEvent>::DefaultCapacity) : plays(keptPlays) {
        playsPerClip.reserve(64);
        voices.reserve(64);
    }

    void StartVoice(const AudioVoice& voice, const AudioPlayEvent& play) override;
    void StopVoice(VoiceId id) override;
    void UpdateVoice(const AudioVoice& voice) override;
    void UpdateGroup(const AudioGroupState& group) override;
    void EndFrame() override { ++frames; }

    // The last plays since the start (or the last ClearPlays), oldest first; Plays().Total()
    // counts all of them.
    const RecentLog<AudioPlayEvent>& Plays() const { return plays; }
    // Plays of the clip since the start or the last ClearPlays, kept or not.
    size_t CountPlays(std::string_view clip) const;
    const AudioPlayEvent* LastPlay() const { return plays.empty() ? nullptr : &plays.back(); }
    void ClearPlays();

    // Voices started and not stopped, with their latest state.
    const std::vector<AudioVoice>& Voices() const { return voices; }
    const AudioVoice* FindVoice(VoiceId id) const;
    size_t CountVoices(std::string_view clip) const;

    // Latest state of a group: unity gain and an open filter for groups never reported.
    float GroupGain(const AudioMixerGroup* group) const;
    float GroupLowpass(const AudioMixerGroup* group) const;
    // The same by the group's asset name.
    float GroupGain(std::string_view groupName) const;
    float GroupLowpass(std::string_view groupName) const;
    long Frames() const { return frames; }

private:
    struct GroupEntry {
        AudioGroupState state;
        std::string name;  // kept, so lookups by name never touch the asset
    };
    const AudioGroupState* Group(const AudioMixerGroup* group) const;
    const AudioGroupState* Group(std::string_view name) const;
    RecentLog<AudioPlayEvent> plays;
    // One entry per clip name ever played: bounded by the content, not by the length of the run;
    // a short list, looked through in order.
    std::vector<std::pair<std::string, size_t>> playsPerClip;
    std::vector<AudioVoice> voices;
    std::vector<GroupEntry> groups;
    long frames = 0;
};

}  // namespace Platform
