#include "core/settings/HapticController.h"

#include "core/managers/MainManager.h"
#include "core/settings/SettingsManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/core/Ticks.h"
#include "platform/devices/HapticsDevice.h"

namespace Zo::Utility {
namespace {
struct Device {
    Platform::IHapticsDevice* device = nullptr;
};
}  // namespace

void HapticController::Reflect(Platform::TypeBuilder<HapticController>&) {}

void HapticController::SetDevice(Platform::IHapticsDevice* device) {
    if (Platform::Engine::HasCurrent()) Platform::Engine::Current().State<Device>().device = device;
}
Platform::IHapticsDevice* HapticController::GetDevice() {
    return Platform::Engine::HasCurrent() ? Platform::Engine::Current().State<Device>().device : nullptr;
}

void HapticController::Vibrate(HapticKind kind) {
    auto* main = Zo::Managers::MainManager::Instance();
    auto* settings = main ? main->GetSettingsManager() : nullptr;
    if (!settings || !settings->VibOn()) return;
    if (!vibrate) return;  // dropped, not queued
    if (Platform::IHapticsDevice* device = GetDevice()) {
        // Authored values outside the table read as no pulse.
        auto pulse = Platform::HapticPulseFromInt(static_cast<int>(kind));
        // Rumble is allowed on devices with haptics; the rest fall back to plain vibration.
        if (device->IsSupported()) device->Pulse(pulse, true);
        else device->Vibrate();
    }
    // A timer rather than a routine: a crash's pulse comes in the middle of a race, where a
    // routine's frame would be one more allocation.
    vibrate = false;
    guard.Disconnect();
    guard = Platform::Ticks::Timer(GuardSeconds, {this, &HapticController::EndGuard});
}

void HapticController::Request(HapticKind kind) {
    if (auto* main = Zo::Managers::MainManager::Instance()) main->GetHaptics()->Vibrate(kind);
}

}  // namespace Zo::Utility
