/*
 * Keeps the plays of one source and mirrors them as voices in the audio system. Play and
 * PlayOneShot create records, StartVoice gets each an id, Advance moves them along and ends those
 * that have run out, and PublishVoices reports the rest to the backend. An id of 0 marks a record
 * without a voice, which is how plays begun before there was a system wait for AttachSystem.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/Time.h"

namespace Platform {

namespace {
constexpr float kMaxPitch = 3.0f;
}

void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
    t.Field("clip", &AudioSource::clip)
        .Field("outputAudioMixerGroup", &AudioSource::outputAudioMixerGroup)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("mute", &AudioSource::mute)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch);
    t.Method("Play", &AudioSource::Play).Method("Stop", &AudioSource::Stop);
}

AudioSource::~AudioSource() {
    if (system) {
        // Has to come while the system pointer is still set, or the voices could not be ended in
        // the backend.
        Stop();
        system->Unregister(this);
    }
}

// Authored values may lie outside the ranges; they are clamped where they are used.
float AudioSource::GetVolume() const { return std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f; }
void AudioSource::SetVolume(float value) {
    if (std::isfinite(value)) volume = std::clamp(value, 0.0f, 1.0f);
}
float AudioSource::GetPitch() const { return std::isfinite(pitch) ? std::clamp(pitch, 0.0f, kMaxPitch) : 1.0f; }
void AudioSource::SetPitch(float value) {
    if (std::isfinite(value)) pitch = std::clamp(value, 0.0f, kMaxPitch);
}

bool AudioSource::CanPlay() {
    if (IsActiveAndEnabled()) return true;
    Log("Can not play a disabled audio source: " + Description());
    return false;
}

AudioVoice AudioSource::Describe(const Voice& v) const {
    AudioVoice d;
    d.id = v.id;
    d.clip = v.clip.Get();
    d.group = outputAudioMixerGroup.Get();
    d.gain = mute ? 0.0f : GetVolume() * v.scale;
    d.pitch = GetPitch();
    d.time = v.time;
    d.loop = !v.oneShot && loop;
    d.paused = paused;
    d.oneShot = v.oneShot;
    return d;
}

void AudioSource::StartVoice(Voice& v) {
    // A record that already has an id is left alone, so one play never gets two voices.
    if (!system || v.id != 0) return;
    AudioPlayEvent e;
    e.source = GetName();
    e.clip = v.clip ? v.clip->GetName() : std::string();
    e.group = outputAudioMixerGroup ? outputAudioMixerGroup->GetName() : std::string();
    // The event keeps the volume even when muted and carries the mute as its own flag, whereas
    // Describe sends a gain of 0.
    e.volume = GetVolume() * v.scale;
    e.pitch = GetPitch();
    e.time = Time::GameTime();
    e.oneShot = v.oneShot;
    e.muted = mute;
    v.id = system->Start(Describe(v), e);
}

void AudioSource::StopVoice(Voice& v) {
    if (system && v.id != 0) system->Stop(v.id);
    v.id = 0;
}

void AudioSource::Play() {
    if (!CanPlay()) return;
    if (main) StopVoice(*main);
    main.reset();
    // The flag is shared by the whole source, so a new main play also resumes paused one-shots.
    // PlayOneShot leaves it as it is: a one-shot added to a paused source waits with the others.
    paused = false;
    // The old play has ended by now, so Play without a clip still silences the main play.
    if (!clip) return;
    main = Voice{0, clip, 1.0f, 0.0f, false};
    StartVoice(*main);
}

void AudioSource::PlayOneShot(AudioClip* oneShotClip, float volumeScale) {
    if (!CanPlay() || !oneShotClip) return;
    // There is no upper limit here, so a one-shot's gain can exceed 1; a scale of NaN or infinity
    // plays at 0.
    float scale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 0.0f;
    oneShots.push_back(Voice{0, oneShotClip, scale, 0.0f, true});
    StartVoice(oneShots.back());
}

void AudioSource::Stop() {
    if (main) StopVoice(*main);
    main.reset();
    for (auto& v : oneShots) StopVoice(v);
    oneShots.clear();
    paused = false;
}

void AudioSource::Pause() {
    if (main || !oneShots.empty()) paused = true;
}

void AudioSource::UnPause() { paused = false; }

bool AudioSource::IsPlaying() const { return !paused && (main || !oneShots.empty()); }

float AudioSource::GetTime() const { return main ? main->time : 0.0f; }

void AudioSource::SetTime(float seconds) {
    if (!main || !std::isfinite(seconds)) return;
    float len = main->clip ? main->clip->SafeLength() : 0.0f;
    // Seeking to the very end is allowed: a play that does not loop then ends at the next advance,
    // and a looping one wraps to the start.
    main->time = std::clamp(seconds, 0.0f, len);
}

void AudioSource::OnEnable() {
    // Room for a few overlapping one-shots (a crash on a crash) before the first is played.
    if (oneShots.capacity() == 0) oneShots.reserve(4);
    // Attaching comes first so that the play below gets its voice at once.
    if (AudioSystem* s = AudioSystem::Current()) AttachSystem(s);
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    // Stop must precede the detach, which only forgets the ids and does not tell the backend to
    // end anything.
    Stop();
    DetachSystem();
}

void AudioSource::AttachSystem(AudioSystem* s) {
    if (system == s) return;
    DetachSystem();
    system = s;
    if (!system) return;
    system->Register(this);
    // Plays that began before there was a system start sounding now.
    if (main) StartVoice(*main);
    for (auto& v : oneShots) StartVoice(v);
}

void AudioSource::DetachSystem() {
    if (!system) return;
    system->Unregister(this);
    system = nullptr;
    // Ids belong to the system that gave them; cleared, the same plays can start anew on another
    // one.
    if (main) main->id = 0;
    for (auto& v : oneShots) v.id = 0;
}

void AudioSource::Advance(float realDelta) {
    // A new clip assigned during a play ends that play, as on common engines.
    if (main && main->clip != clip) {
        // Done ahead of the paused test below, so a swapped clip ends a paused play too.
        StopVoice(*main);
        main.reset();
    }
    if (paused || !(realDelta > 0)) return;
    float step = realDelta * GetPitch();
    if (main) {
        float len = main->clip ? main->clip->SafeLength() : 0.0f;
        main->time += step;
        if (loop) {
            // Keeps the overshoot, so loops do not drift: in a 2 s clip, 1.95 plus a step of 0.1
            // continues at 0.05. A length of 0 is kept away from fmod, which would return NaN.
            main->time = len > 0 ? std::fmod(main->time, len) : 0.0f;
        } else if (main->time >= len) {
            StopVoice(*main);
            main.reset();
        }
    }
    // Ended one-shots stop in their order and the rest close up in theirs, in place: a stable
    // partition would take a buffer from the heap every frame.
    size_t kept = 0;
    for (size_t i = 0; i < oneShots.size(); ++i) {
        Voice& v = oneShots[i];
        v.time += step;
        if (v.time < (v.clip ? v.clip->SafeLength() : 0.0f)) {
            // If the first of three ends, the second moves to slot 0 and the third to slot 1; the
            // resize then drops the leftover slot 2.
            if (kept != i) oneShots[kept] = std::move(v);
            ++kept;
        } else {
            StopVoice(v);
        }
    }
    oneShots.resize(kept);
}

void AudioSource::PublishVoices(IAudioBackend& backend) const {
    if (main && main->id != 0) backend.UpdateVoice(Describe(*main));
    for (const auto& v : oneShots)
        if (v.id != 0) backend.UpdateVoice(Describe(v));
}

}  // namespace Platform
