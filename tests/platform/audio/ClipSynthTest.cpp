/*
 * Tests the synthesizer that turns a clip's recipe of layers and note tracks into samples. Small
 * helpers build clips in memory, and the results are measured instead of compared with stored
 * audio: pitch, band level, peak and loudness, plus hashes for repeatability. The content tests
 * load real clips through ContentDatabase, after the platform types are registered. The others
 * cover single features, the note parser, levelling, recipes outside their limits and reading a
 * recipe from JSON.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/PlatformTypes.h"
#include "platform/audio/AudioAnalysis.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/ClipRecipe.h"
#include "platform/audio/ClipSynth.h"
#include "platform/support/FakeLoadContext.h"
#include "platform/content/ContentDatabase.h"
#include "platform/core/Engine.h"

using namespace Platform;

namespace {

// Turns seconds into sample indices throughout. Clip() sets no frequency, so this has to match the
// one an AudioClip starts with, or the windows and pitch estimates below would be off.
constexpr int Rate = 44100;

std::vector<float> Mono(const ClipSamples& s) { return ToMono(s.data.data(), s.Frames(), s.channels); }
// The window runs from sample from up to but not including to, and must lie inside m, as nothing
// here checks it. lo and hi bound the pitches searched, in Hz.
float Pitch(const std::vector<float>& m, size_t from, size_t to, float lo = 50, float hi = 4000) {
    return EstimatePitchHz(m.data() + from, to - from, Rate, lo, hi);
}
float Loudness(const ClipSamples& s) { return GatedLoudnessDecibels(s.data.data(), s.Frames(), s.channels, s.frequency); }

// Leaves the recipe's loudness, peak and tempo at their defaults, so a test that depends on one of
// them sets it afterwards.
AudioClip Clip(float seconds, std::vector<SynthLayer> layers, int channels = 1) {
    AudioClip c;
    c.SetName("Test");
    c.length = seconds;
    c.channels = channels;
    c.synth.layers = std::move(layers);
    return c;
}
SynthLayer Layer(SynthWave wave, float hz) {
    SynthLayer l;
    l.wave = wave;
    l.frequency = hz;
    return l;
}

// Every clip of the game's content: each makes a sound, stays under full scale, sits at the
// loudness its recipe asks for (the ceiling never held it back), and is the same on every start.
TEST(ClipSynth, EveryContentClipSoundsLevelledUnderFullScaleAndTheSameEveryTime) {
    RegisterPlatformTypes();
    Engine engine;
    ContentDatabase db(LASTSPOT_SOURCE_DIR "/content");
    std::vector<AudioClip*> clips;
    for (const auto& entry : std::filesystem::directory_iterator(LASTSPOT_SOURCE_DIR "/content/assets")) {
        const std::string name = entry.path().stem().string();
        if (!name.ends_with("Clip")) continue;  // the other assets are the game's types
        auto* clip = db.GetAsset<AudioClip>(name);
        ASSERT_NE(clip, nullptr) << name;
        clips.push_back(clip);
    }
    // Directory order is unspecified, so sorting by name gives the same sequence on each machine.
    std::sort(clips.begin(), clips.end(), [](auto* a, auto* b) { return a->GetName() < b->GetName(); });
    // A floor on the count, because an empty or wrong folder would otherwise let the loops below
    // pass without checking a clip.
    ASSERT_GE(clips.size(), 13u);
    EXPECT_TRUE(db.Errors().empty()) << db.Errors().front();

    std::vector<uint64_t> first;
    for (const AudioClip* clip : clips) {
        SCOPED_TRACE(clip->GetName());
        std::vector<std::string> problems;
        // Problems are collected as well as samples, since a recipe outside its limits still
        // yields sound and would otherwise go unnoticed.
        const ClipSamples s = SynthesizeClip(*clip, &problems);
        EXPECT_TRUE(problems.empty()) << problems.front();
        EXPECT_EQ(s.channels, clip->channels);
        // Length in seconds times rate, rounded to the nearest frame: 0.5 s at 44100 Hz is 22050
        // frames.
        EXPECT_EQ(s.Frames(), static_cast<size_t>(std::lround(clip->length * clip->frequency)));
        const float peak = PeakOf(s.data.data(), s.data.size());
        EXPECT_GT(peak, 0.01f);
        // The recipe's peak is in decibels below full scale, converted here to a sample value: -6
        // dB becomes about 0.501.
        EXPECT_LE(peak, std::pow(10.0f, clip->synth.peak / 20.0f));
        EXPECT_NEAR(Loudness(s), clip->synth.loudness, 0.25f);
        // Stored in the sorted order of clips, so first[i] belongs to clips[i] in the second pass.
        first.push_back(HashSamples(s.data));
    }
    // Made again after all the others, in the opposite order: nothing carries over.
    for (size_t i = clips.size(); i-- > 0;)
        EXPECT_EQ(HashSamples(SynthesizeClip(*clips[i]).data), first[i]) << clips[i]->GetName();
}

// A clip that loops seamlessly jumps no further from its last sample to its first than it does
// from one sample to the next anywhere inside.
TEST(ClipSynth, SeamlessClipsJoinTheirEndToTheirStart) {
    RegisterPlatformTypes();
    Engine engine;
    ContentDatabase db(LASTSPOT_SOURCE_DIR "/content");
    int seamless = 0;
    for (const char* name : {"CarEngineClip", "CarTireClip", "MusicClip"}) {
        SCOPED_TRACE(name);
        const auto* clip = db.GetAsset<AudioClip>(name);
        ASSERT_NE(clip, nullptr);
        ASSERT_TRUE(clip->synth.seamless);
        ++seamless;
        const ClipSamples s = SynthesizeClip(*clip);
        const size_t ch = static_cast<size_t>(s.channels), n = s.Frames();
        // Samples are interleaved, so channel c of frame f is at f * ch + c. Channels are judged
        // separately because each has its own join.
        for (size_t c = 0; c < ch; ++c) {
            std::vector<float> steps;
            for (size_t f = 1; f < n; ++f) steps.push_back(std::fabs(s.data[f * ch + c] - s.data[(f - 1) * ch + c]));
            std::sort(steps.begin(), steps.end());
            // The 99th percentile of the steps, not the largest: with 44099 steps it is the one at
            // index 43658. A few sharp jumps inside the clip therefore cannot excuse an equally
            // sharp one at the join.
            const float typical = steps[steps.size() * 99 / 100];
            EXPECT_LE(std::fabs(s.data[c] - s.data[(n - 1) * ch + c]), typical);
        }
    }
    EXPECT_EQ(seamless, 3);
}

TEST(ClipSynth, LayersMakeWhatTheyDescribe) {
    // A plain tone at its pitch, and a glide from low to high.
    {
        const ClipSamples s = SynthesizeClip(Clip(0.5f, {Layer(SynthWave::Sine, 440)}));
        const auto m = Mono(s);
        // The window starts 2000 samples in and ends well before the clip's 22050, so the start
        // and the fade at the end stay out of the estimate.
        EXPECT_NEAR(Pitch(m, 2000, 12000), 440.0f, 2.0f);
    }
    for (SynthWave wave : {SynthWave::Sine, SynthWave::Triangle, SynthWave::Saw, SynthWave::Square}) {
        SCOPED_TRACE(static_cast<int>(wave));
        SynthLayer l = Layer(wave, 200);
        l.frequencyEnd = 800;
        const auto m = Mono(SynthesizeClip(Clip(1.0f, {l})));
        // The glide is exponential, 200 * 4^t over one second. Each window is compared with the
        // pitch at its middle: sample 2000 gives about 213 Hz and sample 40000 about 703 Hz. The
        // later window spans a faster change in Hz, hence its wider tolerance.
        EXPECT_NEAR(Pitch(m, 0, 4000), 200.0f * std::pow(4.0f, 2000.0f / Rate), 8.0f);
        EXPECT_NEAR(Pitch(m, 38000, 42000), 200.0f * std::pow(4.0f, 40000.0f / Rate), 25.0f);
    }
    // A low-pass takes the top off noise; a high-pass the bottom.
    {
        const auto plain = Mono(SynthesizeClip(Clip(1.0f, {Layer(SynthWave::Noise, 0)})));
        SynthLayer lp = Layer(SynthWave::Noise, 0);
        lp.filter = SynthFilter::LowPass;
        lp.cutoff = 500;
        SynthLayer hp = lp;
        hp.filter = SynthFilter::HighPass;
        hp.cutoff = 5000;
        const auto low = Mono(SynthesizeClip(Clip(1.0f, {lp})));
        const auto high = Mono(SynthesizeClip(Clip(1.0f, {hp})));
        auto band = [](const std::vector<float>& m, float a, float b) { return BandDecibels(m.data(), m.size(), Rate, a, b); };
        // Top band relative to bottom band within one clip. Levelling changes the gain of a whole
        // clip, so absolute band levels could not be compared between clips, while this difference
        // is unaffected.
        const float topCut = band(plain, 6000, 12000) - band(plain, 50, 300);
        EXPECT_LT(band(low, 6000, 12000) - band(low, 50, 300), topCut - 30.0f);
        EXPECT_GT(band(high, 6000, 12000) - band(high, 50, 300), topCut + 30.0f);
    }
    // Pan: hard left leaves the right channel silent in a stereo clip.
    {
        SynthLayer l = Layer(SynthWave::Sine, 300);
        l.pan = -1;
        const ClipSamples s = SynthesizeClip(Clip(0.2f, {l}, 2));
        float left = 0, right = 0;
        for (size_t f = 0; f < s.Frames(); ++f) {
            // A stereo frame is a left and right pair, so the left sample is at 2 * f and the
            // right one just after it.
            left = std::max(left, std::fabs(s.data[2 * f]));
            right = std::max(right, std::fabs(s.data[2 * f + 1]));
        }
        EXPECT_GT(left, 0.1f);
        EXPECT_LT(right, 1e-5f);
    }
    // The envelope: nothing before the layer starts, nothing once its release is over.
    {
        SynthLayer l = Layer(SynthWave::Sine, 500);
        l.start = 0.2f;
        l.duration = 0.2f;
        l.release = 0.05f;
        const auto m = Mono(SynthesizeClip(Clip(1.0f, {l})));
        // The layer starts at 0.2 s, lasts 0.2 s and releases for 0.05 s, so it is over at 0.45 s.
        // Before it starts the samples must be exactly 0. The last window opens at 0.46 s and ends
        // at 0.96 s, inside the 1 s clip.
        EXPECT_EQ(PeakOf(m.data(), static_cast<size_t>(0.2f * Rate)), 0.0f);
        EXPECT_GT(PeakOf(m.data() + static_cast<size_t>(0.25f * Rate), 1000), 0.1f);
        EXPECT_LT(PeakOf(m.data() + static_cast<size_t>(0.46f * Rate), static_cast<size_t>(0.5f * Rate)), 1e-3f);
    }
}

TEST(ClipSynth, NotesPlayAtTheirBeatsAndPitches) {
    AudioClip c = Clip(3.0f, {});
    SynthTrack t;
    t.instrument = Layer(SynthWave::Triangle, 440);
    t.instrument.release = 0.02f;
    // A note without a length takes that of the one before, so at 60 beats a minute A4 fills
    // second 0, the rest second 1 and A5 second 2. The bar takes no time. The x falls on beat 3,
    // right at the end of the 3 s clip, and the checks do not reach it.
    t.notes = "A4/1 r | A5 x/0.5";
    t.gate = 0.8f;
    c.synth.tempo = 60;  // a beat a second
    c.synth.tracks = {t};
    const auto m = Mono(SynthesizeClip(c));
    EXPECT_NEAR(Pitch(m, 2000, 30000), 440.0f, 3.0f);
    // Covers 1.1 s to 1.95 s, which leaves room for A4 to die away and stops short of A5 at 2 s.
    EXPECT_LT(PeakOf(m.data() + static_cast<size_t>(1.1f * Rate), static_cast<size_t>(0.85f * Rate)), 1e-3f) << "the rest";
    EXPECT_NEAR(Pitch(m, 2 * Rate + 2000, 2 * Rate + 30000), 880.0f, 6.0f);
    EXPECT_GT(PeakOf(m.data() + static_cast<size_t>(2.05f * Rate), 2000), 0.05f);
}

TEST(ClipSynth, NoteLinesReadAsWrittenOrSayWhereTheyGoWrong) {
    std::vector<NoteEvent> notes;
    std::string error;
    // Start beats add up from the lengths before them: 0, 2, 4, 4.5, 5 and 5.25. Pitches are MIDI
    // numbers, 12 * (octave + 1) plus the semitone, so C4 is 60, Bb-1 is 0 + 10 = 10 and F#9 is
    // 120 + 6 = 126.
    ASSERT_TRUE(ParseNotes("C4/2 E4+G4 | r/0.5 x Bb-1/0.25 F#9", notes, error)) << error;
    ASSERT_EQ(notes.size(), 6u);
    EXPECT_EQ(notes[0].pitches, std::vector<int>{60});
    EXPECT_EQ(notes[0].beats, 2.0f);
    EXPECT_EQ(notes[1].pitches, (std::vector<int>{64, 67}));
    EXPECT_EQ(notes[1].beat, 2.0f);
    EXPECT_EQ(notes[1].beats, 2.0f);  // as long as the one before
    // A rest is an event with no pitches. It still takes up its beats, and the x after it inherits
    // the length of 0.5.
    EXPECT_TRUE(notes[2].pitches.empty());
    EXPECT_EQ(notes[2].beat, 4.0f);
    // An x stands for the instrument's own pitch and is stored as a marker value, not as a note
    // number.
    EXPECT_EQ(notes[3].pitches, std::vector<int>{NoteEvent::kOwnPitch});
    EXPECT_EQ(notes[3].beats, 0.5f);
    EXPECT_EQ(notes[4].pitches, std::vector<int>{10});
    EXPECT_EQ(notes[5].pitches, std::vector<int>{126});
    EXPECT_EQ(notes[5].beat, 5.25f);

    struct Bad {
        const char* line;
        const char* says;
    };
    // Each text is a fragment the message must contain, so the rest of the wording is free to
    // change. A9 would be 120 + 9 = 129, above MIDI's highest note, 127.
    for (const Bad& b : {Bad{"C4 H4", "note 2 'H4'"}, Bad{"C4/0", "above 0"}, Bad{"C4/x", "number of beats"},
                         Bad{"C#", "expected a pitch"}, Bad{"C4+", "expected a pitch"}, Bad{"A9", "'A9'"},
                         Bad{"C4/100", "at most 64"}}) {
        SCOPED_TRACE(b.line);
        EXPECT_FALSE(ParseNotes(b.line, notes, error));
        EXPECT_NE(error.find(b.says), std::string::npos) << error;
    }
}

TEST(ClipSynth, LevellingMeetsTheLoudnessUnlessTheCeilingComesFirst) {
    // The same saw is levelled to three targets far enough apart that a fixed output gain could
    // meet at most one of them.
    for (float target : {-30.0f, -18.0f, -10.0f}) {
        AudioClip c = Clip(0.5f, {Layer(SynthWave::Saw, 220)});
        c.synth.loudness = target;
        EXPECT_NEAR(Loudness(SynthesizeClip(c)), target, 0.1f) << target;
    }
    // A sine 3 dB over its loudness cannot be at -2 dBFS under a -6 dB ceiling.
    AudioClip c = Clip(0.5f, {Layer(SynthWave::Sine, 220)});
    c.synth.loudness = -2;
    c.synth.peak = -6;
    const ClipSamples s = SynthesizeClip(c);
    EXPECT_LE(PeakOf(s.data.data(), s.data.size()), std::pow(10.0f, -6.0f / 20.0f));
    // A sine's loudness is about 3 dB under its peak, so with the peak held at -6 dB it ends near
    // -9. Reaching -2 would have needed a peak of about +1 dB.
    EXPECT_NEAR(Loudness(s), -9.0f, 0.2f);
}

TEST(ClipSynth, OutOfRangeRecipesAreReportedAndStillSound) {
    // Length, channel count and, below, frequency are each outside their limits, while the sine
    // layer itself is ordinary and keeps the clip audible.
    AudioClip c = Clip(500.0f, {Layer(SynthWave::Sine, 440)}, 6);
    c.frequency = 1000;
    SynthTrack t;
    t.notes = "C4 Q9 E4";
    c.synth.tracks = {t};
    std::vector<std::string> problems;
    const ClipSamples s = SynthesizeClip(c, &problems);
    // The order of the four reports is part of the check: channels, frequency, length, then the
    // note line with its track and note counted from 1.
    ASSERT_EQ(problems.size(), 4u);
    EXPECT_NE(problems[0].find("channels"), std::string::npos);
    EXPECT_NE(problems[1].find("frequency"), std::string::npos);
    EXPECT_NE(problems[2].find("at most 120 s"), std::string::npos);
    EXPECT_NE(problems[3].find("track 1: note 2 'Q9'"), std::string::npos);
    // Values out of range move to the nearest limit: 6 channels become 2, 1000 Hz rises to the
    // lowest frequency allowed and 500 s falls to the longest length.
    EXPECT_EQ(s.channels, 2);
    EXPECT_EQ(s.frequency, kMinClipFrequency);
    EXPECT_EQ(s.Frames(), static_cast<size_t>(kMaxClipSeconds * kMinClipFrequency));
    EXPECT_GT(PeakOf(s.data.data(), s.data.size()), 0.1f);

    // No recipe, or no length: no samples and nothing wrong.
    problems.clear();
    // An empty recipe and a zero length are valid ways to have no sound, so both give an empty
    // result and leave the problem list alone.
    EXPECT_TRUE(SynthesizeClip(Clip(1.0f, {}), &problems).Empty());
    EXPECT_TRUE(SynthesizeClip(Clip(0.0f, {Layer(SynthWave::Sine, 440)}), &problems).Empty());
    EXPECT_TRUE(problems.empty());
}

TEST(ClipSynth, RecipesAreReadFromContent) {
    RegisterPlatformTypes();
    FakeLoadContext ctx;
    AudioClip clip;
    ctx.Load(clip, R"({"length": 0.5, "synth": {"seed": 4, "seamless": true, "tempo": 90,
        "layers": [{"wave": "Square", "frequency": 110, "filter": "BandPass", "voices": 3}],
        "tracks": [{"instrument": {"wave": "Noise"}, "notes": "x/0.5 r", "repeat": 2}]}})");
    EXPECT_TRUE(ctx.errors.empty()) << ctx.errors.front();
    EXPECT_EQ(clip.synth.seed, 4);
    EXPECT_TRUE(clip.synth.seamless);
    ASSERT_EQ(clip.synth.layers.size(), 1u);
    EXPECT_EQ(clip.synth.layers[0].wave, SynthWave::Square);
    EXPECT_EQ(clip.synth.layers[0].filter, SynthFilter::BandPass);
    EXPECT_EQ(clip.synth.layers[0].voices, 3);
    ASSERT_EQ(clip.synth.tracks.size(), 1u);
    EXPECT_EQ(clip.synth.tracks[0].instrument.wave, SynthWave::Noise);
    EXPECT_EQ(clip.synth.tracks[0].repeat, 2);

    // Counts that size the work are held to their ranges.
    AudioClip bad;
    ctx.errors.clear();
    // Three entries are wrong, each giving one error: 100 voices, the unknown wave name Sawtooth
    // and a repeat of 0.
    ctx.Load(bad, R"({"synth": {"layers": [{"voices": 100, "wave": "Sawtooth"}], "tracks": [{"repeat": 0}]}})");
    EXPECT_EQ(ctx.errors.size(), 3u);
    // The layer is kept in spite of its errors, and 100 voices end as 1, not as the top of the
    // range. at() throws if the entry was dropped, where [] would be undefined behaviour.
    EXPECT_EQ(bad.synth.layers.at(0).voices, 1);
    EXPECT_EQ(bad.synth.tracks.at(0).repeat, 1);
}

}  // namespace
