#pragma once
#include "core/managers/SceneSingleton.h"
#include "platform/core/Routine.h"

namespace Platform {
class IHapticsDevice;
template <class T>
class TypeBuilder;
}  // namespace Platform

// The kind of a haptic pulse, as authored fields store it.
enum class HapticKind {
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6,
    RigidImpact = 7,
    SoftImpact = 8,
    None = 9
};

namespace Zo::Utility {

// Gameplay moments as haptic pulses: only with vibration on, and never more than one pulse in any
// 0.1 s of game time (requests inside the window are dropped).
class HapticController : public Zo::Managers::SceneSingleton<HapticController> {
public:
    static void Reflect(Platform::TypeBuilder<HapticController>& t);
    static constexpr float GuardSeconds = 0.1f;

    void Vibrate(HapticKind kind);
    bool IsReady() const { return vibrate; }

    // The device the pulses go to; the app sets it (this desktop build has none).
    static void SetDevice(Platform::IHapticsDevice* device);
    static Platform::IHapticsDevice* GetDevice();

private:
    Platform::Routine VibrateRoutine(HapticKind kind);
    bool vibrate = true;
};

}  // namespace Zo::Utility
