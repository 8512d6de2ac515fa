/*
 * Plays the game's voices on an OpenAL device, or renders them into memory through a loopback
 * device. A clip is synthesized once and cached; each voice then borrows a source from a pool and
 * gives it back when stopped. UpdateVoice and UpdateGroup only store the wanted state, and
 * EndFrame carries the differences to the device, so it has to run regularly for changes to be
 * heard and for streams to stay fed. The low-pass takes one of two paths, chosen in Open: an EFX
 * filter attached to the source, or samples filtered here and streamed in small buffers. Once the
 * device is lost the backend stays silent, but its calls remain valid.
 */
#include "platform/audio/OpenALAudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/Biquad.h"
#include "platform/audio/ClipSynth.h"
#include "platform/audio/HeadlessAudioBackend.h"
#include "platform/core/Log.h"

namespace Platform {

namespace {

// Frames per streamed buffer and buffers queued per streamed voice: about 70 ms at 44.1 kHz,
// several frames of the game, so a slow frame does not run the queue dry.
constexpr int kStreamFrames = 1024;
// Three buffers of 1024 frames are 3072 frames, or 3072 / 44100 = 0.0697 s. A new cut-off on the
// streamed path is heard only after what is already queued, so more buffers would also mean a
// later response.
constexpr int kStreamBuffers = 3;
// A voice whose position moves further than this between two frames was moved by the game (a
// seek), not played on: the device follows. Otherwise the device keeps its own clock.
constexpr float kSeekTolerance = 0.25f;
// The frequency at which an EFX low-pass sets its high-frequency gain.
constexpr float kEfxReferenceHz = 5000.0f;
constexpr float kMaxSourceGain = 10.0f;  // +20 dB, the mixer's ceiling

// The high-frequency gain of an EFX low-pass standing for a first-order low-pass at `cutoffHz`:
// that filter's response at the reference frequency.
float EfxGainHF(float cutoffHz) {
    // Written as a negated comparison so that NaN also counts as an open filter.
    if (!(cutoffHz < kLowpassOpenHz)) return 1.0f;
    // With a cut-off of 5000 Hz, r is 1 and the gain 1 / sqrt(2) = 0.707; with 1000 Hz, r is 5 and
    // the gain 1 / sqrt(26) = 0.196. The lower bound on the cut-off keeps the division finite.
    const float r = kEfxReferenceHz / std::max(cutoffHz, kLowpassMinHz);
    return std::clamp(1.0f / std::sqrt(1.0f + r * r), 0.0f, 1.0f);
}

// The EFX entry points are looked up at run time; a single missing one makes Complete false and
// sends the backend to its own filter.
struct Efx {
    LPALGENFILTERS genFilters = nullptr;
    LPALDELETEFILTERS deleteFilters = nullptr;
    LPALFILTERI filteri = nullptr;
    LPALFILTERF filterf = nullptr;
    bool Complete() const { return genFilters && deleteFilters && filteri && filterf; }
};

}  // namespace

// Holds all device state. useEfx is settled in Open before the first clip is prepared, because
// Prepare decides by it whether to keep a clip's samples for streaming. AL names move between
// voices and the spare lists, and the destructor deletes them from there.
struct OpenALAudioBackend::Impl {
    // An entry with sounds still false is a clip that could not be made playable; it stays cached,
    // so the synthesis and the log message are not repeated at every play.
    struct Clip {
        ALuint buffer = 0;
        std::shared_ptr<const ClipSamples> samples;  // kept for streaming through our own filter
        bool sounds = false;
    };
    struct Group {
        float gain = 1;
        float lowpass = kLowpassOpenHz;
        ALuint filter = 0;
        // True from the start, so the first EndFrame sets up a filter for a group that begins with
        // a lowered cut-off. EndFrame clears it once the voices have seen it.
        bool changed = true;
    };
    struct Stream {
        std::shared_ptr<const ClipSamples> samples;
        size_t position = 0;  // next frame to queue
        // One filter per channel, so left and right do not mix.
        Biquad filters[2];
        bool finished = false;  // every sample of a clip that does not loop is queued
    };
    struct Voice {
        AudioVoice state;                  // latest from the game
        ALuint source = 0;
        std::unique_ptr<Stream> stream;    // our own filter: samples queued here
        // What the source was last told, to skip calls that change nothing. Gain and pitch are
        // clamped to zero or more and loop is 0 or 1, so -1 matches none of them: the first Apply
        // sends all it handles, overwriting what an earlier voice left on a reused source.
        float appliedGain = -1;
        float appliedPitch = -1;
        int appliedLoop = -1;
        // Zero is right for a reused source too, since Release detaches the filter.
        ALuint appliedFilter = 0;
        bool appliedPaused = false;
        bool seek = false;  // the game moved the play: the device goes there at the end of the frame
    };

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    Efx efx;
    bool useEfx = false;
    bool float32 = false;
    bool canCheckConnection = false;
    int outputRate = 44100;
    bool silent = false;
    bool paused = false;
    std::unordered_map<const AudioClip*, Clip> clips;
    std::unordered_map<const AudioMixerGroup*, Group> groups;
    std::vector<Voice> voices;
    std::vector<ALuint> spareSources;
    std::vector<ALuint> spareBuffers;
    std::vector<float> scratch;
    std::vector<int16_t> scratch16;

    // Also cleans up after an Open that failed halfway, when there may be a device without a
    // context. Otherwise the order matters: releasing the voices moves their sources and streamed
    // buffers to the spare lists, sources go before buffers because OpenAL refuses to delete a
    // buffer still attached to a source, and the context is destroyed before its device is closed.
    ~Impl() {
        if (!context) {
            if (device) alcCloseDevice(device);
            return;
        }
        MakeCurrent();
        for (Voice& v : voices) Release(v);
        voices.clear();
        if (!spareSources.empty()) alDeleteSources(static_cast<ALsizei>(spareSources.size()), spareSources.data());
        if (!spareBuffers.empty()) alDeleteBuffers(static_cast<ALsizei>(spareBuffers.size()), spareBuffers.data());
        for (auto& [clip, c] : clips)
            if (c.buffer) alDeleteBuffers(1, &c.buffer);
        if (useEfx)
            for (auto& [group, g] : groups)
                if (g.filter) efx.deleteFilters(1, &g.filter);
        if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        alcCloseDevice(device);
    }

    // AL calls act on whichever context is current, so the methods that reach the device call this
    // first.
    void MakeCurrent() {
        if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
    }

    // One-way: silent is never cleared, and the early return keeps the message to a single line in
    // the log. The sources stay with their voices and are only stopped.
    void Lose(const std::string& why) {
        if (silent) return;
        silent = true;
        MakeCurrent();
        for (Voice& v : voices)
            if (v.source) alSourceStop(v.source);
        Log("audio: " + why + "; the game goes on without sound");
    }

    // An unknown group, null included, gets an entry with unity gain and an open filter, so voices
    // can start before their group is reported.
    Group& GroupOf(const AudioMixerGroup* g) { return groups[g]; }

    Voice* Find(VoiceId id) {
        for (Voice& v : voices)
            if (v.state.id == id) return &v;
        return nullptr;
    }

    // Synthesizes and uploads on the first call for a clip and returns the cached entry
    // afterwards. Doing it through PrepareClip ahead of time spares the first play that work. The
    // returned reference stays good while other clips are added, as unordered_map does not move
    // its elements.
    Clip& Prepare(const AudioClip& clip) {
        auto it = clips.find(&clip);
        if (it != clips.end()) return it->second;
        Clip& c = clips[&clip];
        std::vector<std::string> problems;
        auto samples = std::make_shared<ClipSamples>(SynthesizeClip(clip, &problems));
        for (const std::string& p : problems) Log("audio: clip " + clip.GetName() + ": " + p);
        if (samples->Empty()) {
            Log("audio: clip " + clip.GetName() + " has no recipe; it plays silent");
            return c;
        }
        // Clears any older error, so that the check below speaks only of alGenBuffers.
        alGetError();
        alGenBuffers(1, &c.buffer);
        if (alGetError() != AL_NO_ERROR) {
            c.buffer = 0;
            Log("audio: no device buffer for clip " + clip.GetName() + "; it plays silent");
            return c;
        }
        Upload(c.buffer, samples->data.data(), samples->Frames(), samples->channels, samples->frequency);
        // With EFX the device buffer is enough and the samples are freed here; without it each
        // stream shares them with the cache.
        if (!useEfx) c.samples = samples;  // streamed through our own filter
        c.sounds = true;
        return c;
    }

    // Sends floats as they are where the device takes them, otherwise converts to 16 bits through
    // the shared scratch16. The clamp comes before the scaling because a sample beyond full scale
    // would not fit: 0.5 becomes 16384, and 1.2 is held at 32767.
    void Upload(ALuint buffer, const float* data, size_t frames, int channels, int rate) {
        const size_t count = frames * static_cast<size_t>(channels);
        if (float32) {
            alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_MONO_FLOAT32, data,
                         static_cast<ALsizei>(count * sizeof(float)), rate);
            return;
        }
        scratch16.resize(count);
        for (size_t i = 0; i < count; ++i)
            scratch16[i] = static_cast<int16_t>(std::lround(std::clamp(data[i], -1.0f, 1.0f) * 32767.0f));
        alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, scratch16.data(),
                     static_cast<ALsizei>(count * sizeof(int16_t)), rate);
    }

    // Returns 0 when the device has no source left; StartVoice then drops the play. The settings
    // below are made once per source, as they are the same for every voice and survive reuse.
    ALuint TakeSource() {
        if (!spareSources.empty()) {
            const ALuint s = spareSources.back();
            spareSources.pop_back();
            return s;
        }
        alGetError();
        ALuint s = 0;
        alGenSources(1, &s);
        if (alGetError() != AL_NO_ERROR) return 0;  // out of sources: this voice stays silent
        // Relative to the listener, at its position and without roll-off, the source keeps the
        // gain it is given.
        alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(s, AL_POSITION, 0, 0, 0);
        alSourcef(s, AL_ROLLOFF_FACTOR, 0);
        // OpenAL's default maximum gain is 1, which would cut off any boost the mixer asks for.
        alSourcef(s, AL_MAX_GAIN, kMaxSourceGain);
        return s;
    }

    ALuint TakeBuffer() {
        if (!spareBuffers.empty()) {
            const ALuint b = spareBuffers.back();
            spareBuffers.pop_back();
            return b;
        }
        ALuint b = 0;
        alGenBuffers(1, &b);
        return b;
    }

    // A stopped source has played all it queued: every buffer comes back to the spares.
    void ReclaimQueued(Voice& v) {
        ALint queued = 0;
        alGetSourcei(v.source, AL_BUFFERS_QUEUED, &queued);
        for (ALint i = 0; i < queued; ++i) {
            ALuint b = 0;
            alSourceUnqueueBuffers(v.source, 1, &b);
            if (b) spareBuffers.push_back(b);
        }
    }

    // Hands the source and its queued buffers back for reuse. Stopping comes first: it marks the
    // queued buffers as processed, and OpenAL unqueues only those. Setting the buffer to 0 and
    // detaching the filter leave nothing of this voice for the next one. A second call does
    // nothing, as source is 0 by then.
    void Release(Voice& v) {
        if (!v.source) return;
        alSourceStop(v.source);
        if (v.stream) ReclaimQueued(v);
        alSourcei(v.source, AL_BUFFER, 0);
        if (useEfx) alSourcei(v.source, AL_DIRECT_FILTER, AL_FILTER_NULL);
        spareSources.push_back(v.source);
        v.source = 0;
        v.stream.reset();
    }

    // Our own low-pass: the next buffer of the voice's samples, filtered at its group's cut-off.
    void Queue(Voice& v, ALuint buffer) {
        // The caller gives up the buffer: it ends either in the source's queue or among the
        // spares. Filtered frames go to scratch first, and position moves on by the frames read.
        Stream& s = *v.stream;
        const ClipSamples& clip = *s.samples;
        const size_t frames = clip.Frames();
        const int ch = clip.channels;
        const float cutoff = GroupOf(v.state.group).lowpass;
        // The filter is set again for each buffer, which is how a changed group cut-off gets into
        // a running stream. The cap keeps the cut-off below half the sample rate: at 44100 Hz it
        // is 19845 Hz.
        for (int c = 0; c < ch; ++c)
            s.filters[c].Set(Biquad::Shape::LowPass, std::min(cutoff, 0.45f * static_cast<float>(clip.frequency)),
                             0.7071f, static_cast<float>(clip.frequency));
        scratch.resize(static_cast<size_t>(kStreamFrames) * ch);
        size_t n = 0;
        while (n < static_cast<size_t>(kStreamFrames)) {
            // A looping clip wraps inside the buffer, so there is no gap at the seam, and a loop
            // shorter than 1024 frames is simply repeated until the buffer is full. A clip of 2500
            // frames that does not loop gives buffers of 1024, 1024 and 452 frames.
            if (s.position >= frames) {
                if (!v.state.loop) {
                    s.finished = true;
                    break;
                }
                s.position = 0;
            }
            for (int c = 0; c < ch; ++c)
                scratch[n * ch + c] = s.filters[c].Run(clip.data[s.position * ch + c]);
            ++s.position;
            ++n;
        }
        // Happens when the clip ended exactly at the last buffer: with 2048 frames, the third call
        // finds nothing left, sets finished and keeps the buffer out of the queue.
        if (n == 0) {
            spareBuffers.push_back(buffer);
            return;
        }
        Upload(buffer, scratch.data(), n, ch, clip.frequency);
        alSourceQueueBuffers(v.source, 1, &buffer);
    }

    // Swaps each played buffer for a newly filtered one, or retires it once the clip is used up.
    // The count is read once, so buffers queued in this loop are not visited again.
    void Refill(Voice& v) {
        ALint processed = 0;
        alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
        for (ALint i = 0; i < processed; ++i) {
            ALuint b = 0;
            alSourceUnqueueBuffers(v.source, 1, &b);
            if (v.stream->finished) spareBuffers.push_back(b);
            else Queue(v, b);
        }
        // Run dry (the game stalled): start again from what is queued.
        ALint state = 0, queued = 0;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        alGetSourcei(v.source, AL_BUFFERS_QUEUED, &queued);
        // A clip that has played to its end has nothing queued, so it is not started again. Held
        // voices are left alone as well.
        if (state == AL_STOPPED && queued > 0 && !paused && !v.state.paused) alSourcePlay(v.source);
    }

    // Sends gain, pitch, loop and filter to the source where they differ from what it has. The
    // voice's gain is multiplied by its group's: 0.5 in a group at 0.5 plays at 0.25.
    void Apply(Voice& v) {
        const Group& g = GroupOf(v.state.group);
        const float gain = std::clamp(v.state.gain * g.gain, 0.0f, kMaxSourceGain);
        if (gain != v.appliedGain) alSourcef(v.source, AL_GAIN, v.appliedGain = gain);
        const float pitch = std::max(v.state.pitch, 0.0f);
        if (pitch != v.appliedPitch) alSourcef(v.source, AL_PITCH, v.appliedPitch = pitch);
        // A stream loops in Queue instead; AL_LOOPING would repeat the few queued buffers.
        if (!v.stream && static_cast<int>(v.state.loop) != v.appliedLoop) {
            v.appliedLoop = v.state.loop;
            alSourcei(v.source, AL_LOOPING, v.state.loop ? AL_TRUE : AL_FALSE);
        }
        if (useEfx) {
            // The source copies the filter's settings when it is attached: attach again after a change.
            const ALuint filter = g.lowpass < kLowpassOpenHz ? g.filter : 0;
            if (filter != v.appliedFilter || (filter && g.changed)) {
                v.appliedFilter = filter;
                alSourcei(v.source, AL_DIRECT_FILTER, static_cast<ALint>(filter));
            }
        }
    }

    // Clamps the target to the clip's length. A clip with its own device buffer just takes the new
    // offset; a stream has to turn seconds into a frame, so 1.5 s at 44100 Hz is frame 66150.
    void Seek(Voice& v) {
        v.seek = false;
        const float length = v.state.clip ? v.state.clip->SafeLength() : 0.0f;
        const float to = std::clamp(v.state.time, 0.0f, length);
        if (!v.stream) {
            alSourcef(v.source, AL_SEC_OFFSET, to);
            return;
        }
        // A stream starts over from the new place: what is queued is dropped.
        alSourceStop(v.source);
        // The reclaimed buffers are the ones TakeBuffer hands out again below.
        ReclaimQueued(v);
        Stream& s = *v.stream;
        s.position = std::min(s.samples->Frames(), static_cast<size_t>(to * static_cast<float>(s.samples->frequency)));
        s.finished = false;
        for (int i = 0; i < kStreamBuffers && !s.finished; ++i) Queue(v, TakeBuffer());
        // A held voice gets its new buffers but stays stopped; SetPlaying starts it when the hold
        // ends.
        if (!v.appliedPaused) alSourcePlay(v.source);
    }

    // A voice is held by the global pause or by its own, so lifting one does not release the
    // other. Only a change reaches the device: alSourcePlay on a source that is already playing
    // would start it from the beginning.
    void SetPlaying(Voice& v) {
        const bool hold = paused || v.state.paused;
        if (hold == v.appliedPaused) return;
        v.appliedPaused = hold;
        if (hold) alSourcePause(v.source);
        else alSourcePlay(v.source);
    }
};

// Returns null with the reason in `why` on failure; the half-built Impl then closes what it had
// opened. The steps depend on each other: the device gives the extensions, the extensions give the
// context attributes, and the AL queries need the context to be current.
std::unique_ptr<OpenALAudioBackend> OpenALAudioBackend::Open(const OpenALOptions& options, std::string* why) {
    auto fail = [&](const std::string& reason) {
        if (why) *why = reason;
        return nullptr;
    };
    auto impl = std::make_unique<Impl>();
    impl->loopback = options.loopback;
    std::vector<ALCint> attrs;
    if (options.loopback) {
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return fail("OpenAL has no loopback device");
        auto openLoopback =
            reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        if (!openLoopback) return fail("OpenAL has no loopback device");
        impl->device = openLoopback(nullptr);
        if (!impl->device) return fail("the loopback device could not be opened");
        impl->renderSamples =
            reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(impl->device, "alcRenderSamplesSOFT"));
        auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
            alcGetProcAddress(impl->device, "alcIsRenderFormatSupportedSOFT"));
        // The format is fixed to stereo floats, which is what Render's buffer size counts on, and
        // the device is asked first whether it can deliver it at this rate.
        const int rate = std::clamp(options.loopbackFrequency, kMinClipFrequency, kMaxClipFrequency);
        if (!impl->renderSamples || !supported || !supported(impl->device, rate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT))
            return fail("the loopback device does not render stereo floats");
        attrs = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT, ALC_FREQUENCY, rate};
    } else {
        impl->device = alcOpenDevice(options.deviceName.empty() ? nullptr : options.deviceName.c_str());
        if (!impl->device) return fail("no sound device could be opened");
    }
    // Flat stereo: the game's sounds are not placed around the listener.
    if (alcIsExtensionPresent(impl->device, "ALC_SOFT_HRTF")) attrs.insert(attrs.end(), {ALC_HRTF_SOFT, ALC_FALSE});
    // The attributes are key and value pairs ended by a zero, so this comes after every insertion.
    attrs.push_back(0);
    impl->context = alcCreateContext(impl->device, attrs.data());
    if (!impl->context) return fail("the sound device refused a context");
    impl->MakeCurrent();
    impl->canCheckConnection = !options.loopback && alcIsExtensionPresent(impl->device, "ALC_EXT_disconnect");
    impl->float32 = alIsExtensionPresent("AL_EXT_FLOAT32");
    if (alcIsExtensionPresent(impl->device, "ALC_EXT_EFX")) {
        impl->efx.genFilters = reinterpret_cast<LPALGENFILTERS>(alGetProcAddress("alGenFilters"));
        impl->efx.deleteFilters = reinterpret_cast<LPALDELETEFILTERS>(alGetProcAddress("alDeleteFilters"));
        impl->efx.filteri = reinterpret_cast<LPALFILTERI>(alGetProcAddress("alFilteri"));
        impl->efx.filterf = reinterpret_cast<LPALFILTERF>(alGetProcAddress("alFilterf"));
    }
    // softwareLowpass forces the streamed path even where EFX is present.
    impl->useEfx = impl->efx.Complete() && !options.softwareLowpass;
    ALCint rate = 0;
    alcGetIntegerv(impl->device, ALC_FREQUENCY, 1, &rate);
    // The device may run at another rate than requested; the default stays if it reports none.
    if (rate > 0) impl->outputRate = rate;
    alDistanceModel(AL_NONE);
    return std::unique_ptr<OpenALAudioBackend>(new OpenALAudioBackend(std::move(impl)));
}

OpenALAudioBackend::OpenALAudioBackend(std::unique_ptr<Impl> i) : impl(std::move(i)) {}
OpenALAudioBackend::~OpenALAudioBackend() = default;

void OpenALAudioBackend::PrepareClip(const AudioClip& clip) {
    if (impl->silent) return;
    impl->MakeCurrent();
    impl->Prepare(clip);
}

// A voice that cannot sound is not stored, and later updates or stops for its id find nothing and
// return. The clip and the source are obtained before the voice is added, so no entry without a
// source is left behind.
void OpenALAudioBackend::StartVoice(const AudioVoice& voice, const AudioPlayEvent&) {
    Impl& m = *impl;
    if (m.silent || !voice.clip) return;
    m.MakeCurrent();
    const Impl::Clip& clip = m.Prepare(*voice.clip);
    if (!clip.sounds) return;
    const ALuint source = m.TakeSource();
    if (!source) return;
    Impl::Voice& v = m.voices.emplace_back();
    v.state = voice;
    v.source = source;
    if (clip.samples) {
        v.stream = std::make_unique<Impl::Stream>();
        v.stream->samples = clip.samples;
        v.stream->position = std::min(clip.samples->Frames(),
                                      static_cast<size_t>(std::max(0.0f, voice.time) * clip.samples->frequency));
        // Fills the queue before playing; a short clip may finish before all three buffers are
        // used.
        for (int i = 0; i < kStreamBuffers && !v.stream->finished; ++i) m.Queue(v, m.TakeBuffer());
        // A reused source may still have looping on from an earlier voice, and Apply does not
        // touch it for streams.
        alSourcei(source, AL_LOOPING, AL_FALSE);
    } else {
        alSourcei(source, AL_BUFFER, static_cast<ALint>(clip.buffer));
        if (voice.time > 0) alSourcef(source, AL_SEC_OFFSET, voice.time);
    }
    // Before alSourcePlay, so that the first samples already have the right gain and pitch.
    m.Apply(v);
    v.appliedPaused = m.paused || voice.paused;
    if (!v.appliedPaused) alSourcePlay(source);
}

void OpenALAudioBackend::StopVoice(VoiceId id) {
    Impl& m = *impl;
    auto it = std::find_if(m.voices.begin(), m.voices.end(), [&](const Impl::Voice& v) { return v.state.id == id; });
    if (it == m.voices.end()) return;
    if (!m.silent) {
        m.MakeCurrent();
        m.Release(*it);
    }
    m.voices.erase(it);
}

// Stores the state and decides whether the game jumped, which must be measured before the old time
// is overwritten. The device is not touched here; EndFrame does that.
void OpenALAudioBackend::UpdateVoice(const AudioVoice& voice) {
    Impl::Voice* v = impl->Find(voice.id);
    if (!v) return;
    float moved = std::fabs(voice.time - v->state.time);
    const float length = voice.clip ? voice.clip->SafeLength() : 0.0f;
    // In a 2 s loop, going from 1.98 to 0.01 looks like a jump of 1.97 s, but the way across the
    // end is 2 - 1.97 = 0.03 s, within the tolerance, so no seek follows.
    if (voice.loop && length > 0) moved = std::min(moved, length - moved);  // across the loop's end
    if (moved > kSeekTolerance) v->seek = true;
    v->state = voice;
}

void OpenALAudioBackend::UpdateGroup(const AudioGroupState& state) {
    Impl::Group& g = impl->GroupOf(state.group);
    if (g.gain != state.gain || g.lowpass != state.lowpassHz) g.changed = true;
    g.gain = state.gain;
    g.lowpass = state.lowpassHz;
}

// Runs in a fixed order: filters are updated first, because a source copies their settings when
// Apply attaches them; then each voice is brought up to date; the changed flags go last, when all
// voices have seen them.
void OpenALAudioBackend::EndFrame() {
    Impl& m = *impl;
    if (m.silent) return;
    m.MakeCurrent();
    if (m.canCheckConnection) {
        ALCint connected = ALC_TRUE;
        alcGetIntegerv(m.device, ALC_CONNECTED, 1, &connected);
        if (!connected) {
            m.Lose("the sound device was lost");
            return;
        }
    }
    if (m.useEfx)
        for (auto& [group, g] : m.groups) {
            // An open group needs no filter object, as Apply detaches the filter instead. Lowering
            // the cut-off later sets changed again.
            if (!g.changed || !(g.lowpass < kLowpassOpenHz)) continue;
            if (!g.filter) {
                m.efx.genFilters(1, &g.filter);
                m.efx.filteri(g.filter, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
            }
            m.efx.filterf(g.filter, AL_LOWPASS_GAIN, 1.0f);
            m.efx.filterf(g.filter, AL_LOWPASS_GAINHF, EfxGainHF(g.lowpass));
        }
    for (Impl::Voice& v : m.voices) {
        if (!v.source) continue;
        m.Apply(v);
        // Ahead of Seek, which reads appliedPaused to decide whether to start the source again.
        m.SetPlaying(v);
        if (v.seek) m.Seek(v);
        if (v.stream && !m.paused && !v.state.paused) m.Refill(v);
    }
    for (auto& [group, g] : m.groups) g.changed = false;
}

// Takes effect at once rather than at the next EndFrame.
void OpenALAudioBackend::SetPaused(bool paused) {
    Impl& m = *impl;
    m.paused = paused;
    if (m.silent) return;
    m.MakeCurrent();
    for (Impl::Voice& v : m.voices)
        if (v.source) m.SetPlaying(v);
}

// Writes 2 x frames interleaved floats: 512 frames fill 1024. Without a working loopback device
// the buffer is filled with silence and the result is false; with no frames asked for, `out` is
// not touched.
bool OpenALAudioBackend::Render(float* out, int frames) {
    Impl& m = *impl;
    if (frames <= 0) return false;
    if (!m.loopback || m.silent || !m.renderSamples) {
        std::fill(out, out + 2 * static_cast<size_t>(frames), 0.0f);
        return false;
    }
    m.MakeCurrent();
    m.renderSamples(m.device, out, frames);
    return true;
}

int OpenALAudioBackend::OutputFrequency() const { return impl->outputRate; }
bool OpenALAudioBackend::UsesEfxLowpass() const { return impl->useEfx; }
bool OpenALAudioBackend::IsSilent() const { return impl->silent; }
// Counts cached clips, including those that turned out to play silent.
size_t OpenALAudioBackend::PreparedClips() const { return impl->clips.size(); }

// A voice holds its source until StopVoice, so one that has played to its end still counts.
size_t OpenALAudioBackend::SoundingVoices() const {
    return static_cast<size_t>(std::count_if(impl->voices.begin(), impl->voices.end(),
                                             [](const Impl::Voice& v) { return v.source != 0; }));
}

void OpenALAudioBackend::SimulateDeviceLoss() { impl->Lose("the sound device was lost"); }

// Falls back to the headless backend when no device opens, so the caller gets a usable backend
// either way.
std::unique_ptr<IAudioBackend> OpenSoundDevice() {
    std::string why;
    if (auto device = OpenALAudioBackend::Open(OpenALOptions{}, &why)) return device;
    Log("audio: " + why + "; the game goes on without sound");
    return std::make_unique<HeadlessAudioBackend>();
}

}  // namespace Platform
