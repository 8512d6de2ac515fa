/*
 * Turns authored ints and pulse kinds into enum values and names, and implements a device that
 * records haptic requests. Pulse and Vibrate append to one log, so their relative order is kept.
 */
#include "platform/devices/HapticsDevice.h"

namespace Platform {

HapticPulse HapticPulseFromInt(int value) {
    // The upper bound relies on None being the highest enumerator: 8 gives SoftImpact, while 9, 10
    // and -1 give None.
    if (value < 0 || value > static_cast<int>(HapticPulse::None)) return HapticPulse::None;
    return static_cast<HapticPulse>(value);
}

std::string_view HapticPulseName(HapticPulse pulse) {
    switch (pulse) {
        case HapticPulse::Selection: return "Selection";
        case HapticPulse::Success: return "Success";
        case HapticPulse::Warning: return "Warning";
        case HapticPulse::Failure: return "Failure";
        case HapticPulse::LightImpact: return "LightImpact";
        case HapticPulse::MediumImpact: return "MediumImpact";
        case HapticPulse::HeavyImpact: return "HeavyImpact";
        case HapticPulse::RigidImpact: return "RigidImpact";
        case HapticPulse::SoftImpact: return "SoftImpact";
        case HapticPulse::None: return "None";
    }
    // Reached only by a value cast from outside the enumerators.
    return "None";
}

bool RecordingHapticsDevice::IsSupported() const {
    ++supportQueries;
    return supported;
}

void RecordingHapticsDevice::Pulse(HapticPulse kind, bool allowRumble) {
    calls.Push({Call::Type::Pulse, kind, allowRumble});
}

void RecordingHapticsDevice::Vibrate() { calls.Push({Call::Type::Vibrate, HapticPulse::None, false}); }

void RecordingHapticsDevice::Clear() {
    // The log and the query count start over together; the supported flag stays as set.
    calls.clear();
    supportQueries = 0;
}

}  // namespace Platform
