#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace Platform {

// No device: keeps every value it is given and logs what was played, so tests and --headless
// runs can read what would have been heard.
class HeadlessAudioBackend final : public IAudioBackend {
public:
    void StartVoice(const AudioVoice& voice, const AudioPlayEvent& play) override;
    void StopVoice(VoiceId id) override;
    void UpdateVoice(const AudioVoice& voice) override;
    void UpdateGroup(const AudioGroupState& group) override;
    void EndFrame() override { ++frames; }

    // Every play since the start (or the last ClearPlays), in order.
    const std::vector<AudioPlayEvent>& Plays() const { return plays; }
    size_t CountPlays(std::string_view clip) const;
    const AudioPlayEvent* LastPlay() const { return plays.empty() ? nullptr : &plays.back(); }
    void ClearPlays() { plays.clear(); }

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
    std::vector<AudioPlayEvent> plays;
    std::vector<AudioVoice> voices;
    std::vector<GroupEntry> groups;
    long frames = 0;
};

}  // namespace Platform
