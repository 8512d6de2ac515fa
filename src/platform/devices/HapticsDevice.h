#pragma once
#include <cstddef>
#include <string_view>

#include "platform/core/RecentLog.h"

namespace Platform {

// Kinds of haptic pulse, with the values authored in data.
enum class HapticPulse : int {
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6,
    RigidImpact = 7,
    SoftImpact = 8,
    None = 9,
};

// Authored ints outside 0..9 read as None, so bad data plays nothing rather than anything.
HapticPulse HapticPulseFromInt(int value);
std::string_view HapticPulseName(HapticPulse pulse);

// The device's vibration motor.
class IHapticsDevice {
public:
    virtual ~IHapticsDevice() = default;
    virtual bool IsSupported() const = 0;
    // A pulse of the given kind; allowRumble lets a gamepad's rumble stand in for it.
    virtual void Pulse(HapticPulse kind, bool allowRumble) = 0;
    // Plain vibration, for devices without pulse kinds.
    virtual void Vibrate() = 0;
};

// Desktop builds have no motor: unsupported, and every request does nothing.
class NullHapticsDevice final : public IHapticsDevice {
public:
    bool IsSupported() const override { return false; }
    void Pulse(HapticPulse, bool) override {}
    void Vibrate() override {}
};

// Remembers the last requests and counts all of them, for tests and headless runs.
class RecordingHapticsDevice final : public IHapticsDevice {
public:
    struct Call {
        enum class Type { Pulse, Vibrate };
        Type type = Type::Pulse;
        HapticPulse kind = HapticPulse::None;  // pulses only
        bool allowRumble = false;             // pulses only
        bool operator==(const Call&) const = default;
    };

    explicit RecordingHapticsDevice(bool supported = true, size_t keptCalls = RecentLog<Call>::DefaultCapacity)
        : calls(keptCalls), supported(supported) {}

    bool IsSupported() const override;
    void Pulse(HapticPulse kind, bool allowRumble) override;
    void Vibrate() override;

    void SetSupported(bool value) { supported = value; }
    // The last requests, oldest first; Calls().Total() counts all since the start or Clear.
    const RecentLog<Call>& Calls() const { return calls; }
    int SupportQueries() const { return supportQueries; }
    void Clear();

private:
    RecentLog<Call> calls;
    mutable int supportQueries = 0;
    bool supported;
};

}  // namespace Platform
