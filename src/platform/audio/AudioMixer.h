#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/DataAsset.h"

namespace Platform {

template <class T>
class TypeBuilder;
class AudioMixer;

// Silence: the mixer's floor, as in common game mixers.
inline constexpr float kMixerMinDecibels = -80.0f;
inline constexpr float kMixerMaxDecibels = 20.0f;
// Cut-off of a low-pass that lets everything through.
inline constexpr float kLowpassOpenHz = 22000.0f;
inline constexpr float kLowpassMinHz = 10.0f;

// 10^(dB/20); the floor and anything below it is exact silence.
float DecibelsToLinear(float decibels);
float LinearToDecibels(float linear);

// A bus of the mixer that sources route into. Belongs to one mixer.
class AudioMixerGroup final : public DataAsset {
public:
    static void Reflect(TypeBuilder<AudioMixerGroup>& t);
    AudioMixer* GetMixer() const { return audioMixer.Get(); }

    AssetRef<AudioMixer> audioMixer;
};

// What an exposed parameter drives on its group.
enum class MixerParameterKind { Volume, Lowpass };

// One exposed parameter, as authored: its name, the group it acts on and its initial value
// (decibels for Volume, cut-off in Hz for Lowpass).
struct MixerParameter {
    using Reflected = void;
    static void Reflect(TypeBuilder<MixerParameter>& t);

    std::string name;
    AssetRef<AudioMixerGroup> group;
    MixerParameterKind kind = MixerParameterKind::Volume;
    float value = 0;
};

// The mixer: groups and exposed float parameters set by name. Values are plain state, so they can
// be changed from real-time tweens while the game clock stands still.
class AudioMixer final : public DataAsset {
public:
    static void Reflect(TypeBuilder<AudioMixer>& t);

    // False for unknown names and non-finite values; values are clamped to the parameter's range.
    bool SetFloat(std::string_view name, float value);
    bool GetFloat(std::string_view name, float& out) const;
    // Back to the authored value; false for unknown names.
    bool ClearFloat(std::string_view name);
    bool HasParameter(std::string_view name) const;

    // Adds a group built in code and makes this mixer its owner.
    void AddGroup(AudioMixerGroup& group);
    AudioMixerGroup* FindGroup(std::string_view name) const;

    // Sum of the volume parameters acting on the group (0 dB when none does).
    float GroupDecibels(const AudioMixerGroup* group) const;
    float GroupGain(const AudioMixerGroup* group) const { return DecibelsToLinear(GroupDecibels(group)); }
    // Lowest low-pass cut-off acting on the group, open when none does.
    float GroupLowpass(const AudioMixerGroup* group) const;

    std::vector<AssetRef<AudioMixerGroup>> groups;
    std::vector<MixerParameter> exposedParameters;

private:
    int Find(std::string_view name) const;
    float Current(size_t i) const;
    // Run-time values over the authored ones, index for index.
    std::vector<std::optional<float>> values;
};

}  // namespace Platform
