#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

class AudioClip;
struct ClipRecipe;

// A clip's samples: interleaved floats, full scale 1.
struct ClipSamples {
    int channels = 1;
    int frequency = 44100;
    std::vector<float> data;

    size_t Frames() const { return channels > 0 ? data.size() / static_cast<size_t>(channels) : 0; }
    bool Empty() const { return data.empty(); }
};

// One token of a note line: when it starts and how long it lasts (in beats), and its pitches
// as MIDI note numbers (60 is middle C); kOwnPitch stands for the instrument's own frequency.
struct NoteEvent {
    static constexpr int kOwnPitch = -1;
    float beat = 0;
    float beats = 1;
    std::vector<int> pitches;  // empty for a rest
};

// Reads a note line (see SynthTrack). False with the reason on the first bad token; `out` then
// holds the tokens before it.
bool ParseNotes(std::string_view line, std::vector<NoteEvent>& out, std::string& error);

// Limits of what a recipe may ask for: the size of the buffer follows from them.
inline constexpr float kMaxClipSeconds = 120.0f;
inline constexpr int kMinClipFrequency = 8000;
inline constexpr int kMaxClipFrequency = 96000;

// Makes the clip's samples from its recipe: exactly length x frequency frames (clamped to the
// limits above), mono or stereo, levelled to the recipe's loudness and never above its peak
// ceiling. The same clip gives the same samples on every call. Empty for a clip without a
// recipe. What could not be used (a bad note, a value out of range) is described in `problems`,
// and the rest of the recipe still sounds.
ClipSamples SynthesizeClip(const AudioClip& clip, std::vector<std::string>* problems = nullptr);

}  // namespace Platform
