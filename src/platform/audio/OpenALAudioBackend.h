#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "platform/audio/AudioBackend.h"

namespace Platform {

struct OpenALOptions {
    // Mixes into memory on request (Render) instead of to a sound card: no device is opened.
    // For tests and benchmarks.
    bool loopback = false;
    int loopbackFrequency = 44100;
    // Our own low-pass on the samples even where the device has EFX filters (it is used anyway
    // where it has none).
    bool softwareLowpass = false;
    std::string deviceName;  // "" for the default device
};

// Sound through OpenAL Soft. Clips are made from their recipes (ClipSynth.h) when first prepared
// or played and kept in device buffers for the run; each voice is a device source, 2D at the
// listener. A group's gain multiplies its voices' gains; its low-pass is an EFX low-pass filter
// on their direct path, or, without EFX, our own biquad on the samples, which then stream
// through the source in short buffers. A device that goes away leaves the game silent, with
// one line in the log.
//
// Clips and mixer groups are assets: they must outlive the backend.
class OpenALAudioBackend final : public IAudioBackend {
public:
    // None, with the reason in `why`, when the device cannot be opened.
    static std::unique_ptr<OpenALAudioBackend> Open(const OpenALOptions& options, std::string* why = nullptr);
    ~OpenALAudioBackend() override;
    OpenALAudioBackend(const OpenALAudioBackend&) = delete;
    OpenALAudioBackend& operator=(const OpenALAudioBackend&) = delete;

    void StartVoice(const AudioVoice& voice, const AudioPlayEvent& play) override;
    void StopVoice(VoiceId id) override;
    void UpdateVoice(const AudioVoice& voice) override;
    void UpdateGroup(const AudioGroupState& group) override;
    void EndFrame() override;
    void PrepareClip(const AudioClip& clip) override;
    void SetPaused(bool paused) override;

    // Loopback only: mixes the next `frames` frames as interleaved stereo floats into `out`
    // (2 x frames values). Silence and false on a device that is not a loopback one or is lost.
    bool Render(float* out, int frames);
    int OutputFrequency() const;
    // The low-pass is the device's EFX filter (false: our own on the samples).
    bool UsesEfxLowpass() const;
    // The device is gone: the game goes on without sound.
    bool IsSilent() const;
    // Voices that have a device source (the others are silent: no samples or no free source).
    size_t SoundingVoices() const;
    size_t PreparedClips() const;

    // Takes the path of a device that went away (which a loopback device never does), for tests.
    void SimulateDeviceLoss();

private:
    struct Impl;
    explicit OpenALAudioBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl;
};

// The backend for a game with speakers: OpenAL Soft on the default device, or, where none opens,
// the headless backend after one line in the log saying the game goes on without sound.
std::unique_ptr<IAudioBackend> OpenSoundDevice();

}  // namespace Platform
