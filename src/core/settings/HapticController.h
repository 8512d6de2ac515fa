#pragma once
#include "platform/core/Component.h"
#include "platform/core/Connection.h"
#include "platform/devices/HapticsDevice.h"

namespace Platform {
template <class T>
class TypeBuilder;
}  // namespace Platform

// The kind of a haptic pulse, as authored fields store it: the device's own pulse kinds.
using HapticKind = Platform::HapticPulse;

namespace Zo::Utility {

// Gameplay moments as haptic pulses: only with vibration on, and never more than one pulse in any
// 0.1 s of game time (requests inside the window are dropped). The main manager holds it
// (MainManager::GetHaptics).
class HapticController : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<HapticController>& t);
    static constexpr float GuardSeconds = 0.1f;

    void Vibrate(HapticKind kind);
    // Game code's way in: a pulse from the main manager's controller; none without a main manager.
    static void Request(HapticKind kind);
    bool IsReady() const { return vibrate; }

    // The device the current engine's pulses go to; the app sets it once the engine is made (this
    // desktop build has none), and it goes with the engine.
    static void SetDevice(Platform::IHapticsDevice* device);
    static Platform::IHapticsDevice* GetDevice();

private:
    void EndGuard() { vibrate = true; }
    bool vibrate = true;
    Platform::Connection guard;  // the timer that ends the guard window
};

}  // namespace Zo::Utility
