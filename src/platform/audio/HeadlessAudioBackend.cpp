/*
 * Records what the game asks of the sound system in plain lists instead of playing it. StartVoice
 * feeds three of them at once: the bounded play log, the per-name play counts and the live voices.
 * UpdateVoice and StopVoice then find their voice by id, and the group queries read what
 * UpdateGroup last stored, falling back to neutral values.
 */
#include "platform/audio/HeadlessAudioBackend.h"

#include <algorithm>

#include "platform/audio/AudioClip.h"

namespace Platform {

void HeadlessAudioBackend::StartVoice(const AudioVoice& voice, const AudioPlayEvent& play) {
    plays.Push(play);
    auto it = std::find_if(playsPerClip.begin(), playsPerClip.end(), [&](const auto& e) { return e.first == play.clip; });
    // The first play of a name adds its entry at zero, and the shared increment below makes it 1.
    // Adding may move the list's storage, so the iterator is taken afresh.
    if (it == playsPerClip.end()) {
        playsPerClip.emplace_back(play.clip, 0);
        it = playsPerClip.end() - 1;
    }
    ++it->second;
    voices.push_back(voice);
}

// Live voices and groups stay: only the play log and its counts start over.
void HeadlessAudioBackend::ClearPlays() {
    plays.clear();
    playsPerClip.clear();
}

void HeadlessAudioBackend::StopVoice(VoiceId id) {
    voices.erase(std::remove_if(voices.begin(), voices.end(), [&](const AudioVoice& v) { return v.id == id; }),
                 voices.end());
}

void HeadlessAudioBackend::UpdateVoice(const AudioVoice& voice) {
    for (auto& v : voices)
        if (v.id == voice.id) {
            v = voice;
            return;
        }
}

// The name is copied once, when a group is first seen; later updates replace only the state.
void HeadlessAudioBackend::UpdateGroup(const AudioGroupState& group) {
    for (auto& g : groups)
        if (g.state.group == group.group) {
            g.state = group;
            return;
        }
    groups.push_back(GroupEntry{group, group.group ? group.group->GetName() : std::string()});
}

size_t HeadlessAudioBackend::CountPlays(std::string_view clip) const {
    for (const auto& [name, count] : playsPerClip)
        if (name == clip) return count;
    return 0;
}

// The pointer goes into the vector, so it holds only until a voice is started or stopped.
const AudioVoice* HeadlessAudioBackend::FindVoice(VoiceId id) const {
    for (const auto& v : voices)
        if (v.id == id) return &v;
    return nullptr;
}

size_t HeadlessAudioBackend::CountVoices(std::string_view clip) const {
    return static_cast<size_t>(std::count_if(voices.begin(), voices.end(), [&](const AudioVoice& v) {
        return v.clip && v.clip->GetName() == clip;
    }));
}

const AudioGroupState* HeadlessAudioBackend::Group(const AudioMixerGroup* group) const {
    for (const auto& g : groups)
        if (g.state.group == group) return &g.state;
    return nullptr;
}

const AudioGroupState* HeadlessAudioBackend::Group(std::string_view name) const {
    for (const auto& g : groups)
        if (g.state.group && g.name == name) return &g.state;
    return nullptr;
}

float HeadlessAudioBackend::GroupGain(const AudioMixerGroup* group) const {
    const AudioGroupState* g = Group(group);
    return g ? g->gain : 1.0f;
}

float HeadlessAudioBackend::GroupLowpass(const AudioMixerGroup* group) const {
    const AudioGroupState* g = Group(group);
    return g ? g->lowpassHz : kLowpassOpenHz;
}

float HeadlessAudioBackend::GroupGain(std::string_view groupName) const {
    const AudioGroupState* g = Group(groupName);
    return g ? g->gain : 1.0f;
}

float HeadlessAudioBackend::GroupLowpass(std::string_view groupName) const {
    const AudioGroupState* g = Group(groupName);
    return g ? g->lowpassHz : kLowpassOpenHz;
}

}  // namespace Platform
