/*
 * Converts between decibels and linear gain, and works out a group's volume and low-pass cut-off
 * from the exposed parameters that act on it. Values set by name at run time lie over the authored
 * ones. Both are read through Current, which yields a finite number within the parameter's range.
 * Nothing is cached, so a change shows at the next query.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Reflection.h"

namespace Platform {

float DecibelsToLinear(float decibels) {
    // NaN counts as silence, and the cap at 20 dB keeps the gain at 10 or below: -20 gives 0.1,
    // while 40 gives 10.
    if (std::isnan(decibels) || decibels <= kMixerMinDecibels) return 0.0f;
    return std::pow(10.0f, std::min(decibels, kMixerMaxDecibels) / 20.0f);
}

float LinearToDecibels(float linear) {
    if (!(linear > 0)) return kMixerMinDecibels;
    return std::clamp(20.0f * std::log10(linear), kMixerMinDecibels, kMixerMaxDecibels);
}

void AudioMixerGroup::Reflect(TypeBuilder<AudioMixerGroup>& t) { t.Field("audioMixer", &AudioMixerGroup::audioMixer); }

void MixerParameter::Reflect(TypeBuilder<MixerParameter>& t) {
    t.Field("name", &MixerParameter::name)
        .Field("group", &MixerParameter::group)
        .Field("kind", &MixerParameter::kind)
        .Field("value", &MixerParameter::value);
}

void AudioMixer::Reflect(TypeBuilder<AudioMixer>& t) {
    t.Field("groups", &AudioMixer::groups).Field("exposedParameters", &AudioMixer::exposedParameters);
}

namespace {
float ClampFor(MixerParameterKind kind, float v) {
    return kind == MixerParameterKind::Volume ? std::clamp(v, kMixerMinDecibels, kMixerMaxDecibels)
                                              : std::clamp(v, kLowpassMinHz, kLowpassOpenHz);
}
}  // namespace

int AudioMixer::Find(std::string_view name) const {
    // With duplicate names the first one wins.
    for (size_t i = 0; i < exposedParameters.size(); ++i)
        if (exposedParameters[i].name == name) return static_cast<int>(i);
    return -1;
}

float AudioMixer::Current(size_t i) const {
    const MixerParameter& p = exposedParameters[i];
    // The overrides may be a shorter list than the parameters, because only SetFloat grows it; an
    // index past its end means the authored value holds.
    float v = i < values.size() && values[i] ? *values[i] : p.value;
    // A non-finite authored value falls back to the neutral setting, 0 dB or an open filter.
    return ClampFor(p.kind, std::isfinite(v) ? v : (p.kind == MixerParameterKind::Volume ? 0.0f : kLowpassOpenHz));
}

bool AudioMixer::SetFloat(std::string_view name, float value) {
    int i = Find(name);
    if (i < 0 || !std::isfinite(value)) return false;
    // New entries start empty, so the other parameters keep their authored values. Overrides match
    // by index: reordering exposedParameters afterwards would move them to other parameters.
    if (values.size() < exposedParameters.size()) values.resize(exposedParameters.size());
    values[static_cast<size_t>(i)] = ClampFor(exposedParameters[static_cast<size_t>(i)].kind, value);
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& out) const {
    int i = Find(name);
    if (i < 0) return false;
    out = Current(static_cast<size_t>(i));
    return true;
}

bool AudioMixer::ClearFloat(std::string_view name) {
    int i = Find(name);
    if (i < 0) return false;
    if (static_cast<size_t>(i) < values.size()) values[static_cast<size_t>(i)].reset();
    return true;
}

bool AudioMixer::HasParameter(std::string_view name) const { return Find(name) >= 0; }

void AudioMixer::AddGroup(AudioMixerGroup& group) {
    group.audioMixer = this;
    if (std::find(groups.begin(), groups.end(), AssetRef<AudioMixerGroup>(&group)) == groups.end())
        groups.emplace_back(&group);
}

AudioMixerGroup* AudioMixer::FindGroup(std::string_view name) const {
    for (const auto& g : groups)
        if (g && g->GetName() == name) return g.Get();
    return nullptr;
}

float AudioMixer::GroupDecibels(const AudioMixerGroup* group) const {
    float db = 0;
    for (size_t i = 0; i < exposedParameters.size(); ++i) {
        const MixerParameter& p = exposedParameters[i];
        // Without the test of group itself, a null group would match the parameters that have no
        // group assigned.
        if (p.kind == MixerParameterKind::Volume && group && p.group.Get() == group) db += Current(i);
    }
    // Two parameters at -60 add up to -120, which is held at -80 and so becomes a gain of exactly
    // 0. The upper limit is applied later, in DecibelsToLinear.
    return std::max(db, kMixerMinDecibels);
}

float AudioMixer::GroupLowpass(const AudioMixerGroup* group) const {
    float cut = kLowpassOpenHz;
    for (size_t i = 0; i < exposedParameters.size(); ++i) {
        const MixerParameter& p = exposedParameters[i];
        if (p.kind == MixerParameterKind::Lowpass && group && p.group.Get() == group) cut = std::min(cut, Current(i));
    }
    return cut;
}

}  // namespace Platform
