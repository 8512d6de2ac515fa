#pragma once

namespace Zo::Managers {

// Where the switches send their volume fades: the audio manager implements it.
class IVolumeControl {
public:
    virtual ~IVolumeControl() = default;
    virtual void SetSoundVolume(float decibels, float duration) = 0;
    virtual void SetMusicVolume(float decibels, float duration) = 0;
};

}  // namespace Zo::Managers
