#pragma once
#include "platform/core/DataAsset.h"

namespace Platform {
template <class T>
class TypeBuilder;
}

namespace Zo::Managers {

class IVolumeControl;

// The player's three switches, loaded from and stored to the preferences.
class SettingsManager : public Platform::DataAsset {
public:
    static void Reflect(Platform::TypeBuilder<SettingsManager>& t);

    static constexpr float OnDecibels = 0.0f;
    static constexpr float OffDecibels = -80.0f;
    static constexpr float FadeSeconds = 0.5f;

    void Initialize();

    bool VibOn() const { return vibOn; }
    bool SoundFx() const { return soundFx; }
    void SetSoundFx(bool value);
    bool Music() const { return music; }
    void SetMusic(bool value);
    void ChangeVib(bool newVib);

    // The audio manager registers itself here when it starts; without it the fades are skipped.
    void SetVolumeControl(IVolumeControl* control) { volume = control; }

private:
    bool vibOn = true;
    bool soundFx = true;
    bool music = true;
    IVolumeControl* volume = nullptr;
};

}  // namespace Zo::Managers
