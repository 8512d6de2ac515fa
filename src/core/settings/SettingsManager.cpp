/*
 * Holds the sound, music and vibration switches in memory and mirrors them in PlayerPrefs as 1 or
 * 0. Initialize loads them, and each setter stores its new state and passes it on: sound and music
 * as a volume fade, vibration as an event.
 */
#include "core/settings/SettingsManager.h"

#include "core/events/EventRunner.h"
#include "core/settings/IVolumeControl.h"
#include "platform/core/Reflection.h"
#include "platform/prefs/PlayerPrefs.h"

namespace Zo::Managers {

using Platform::PlayerPrefs;

void SettingsManager::Reflect(Platform::TypeBuilder<SettingsManager>&) {}

void SettingsManager::Initialize() {
    // Reading with a default does not store anything; a key is written only when its switch changes.
    vibOn = PlayerPrefs::GetInt("VibrationState", 1) == 1;
    // Only a stored 1 means on; a missing key reads as 1, and any other number as off.
    soundFx = PlayerPrefs::GetInt("SoundFxState", 1) == 1;
    music = PlayerPrefs::GetInt("MusicState", 1) == 1;
    // Vibration is the only loaded state announced here; no fade is sent for sound or music.
    Events::EventRunner::ChangeVibMode(vibOn);
}

void SettingsManager::SetSoundFx(bool value) {
    PlayerPrefs::SetInt("SoundFxState", value ? 1 : 0);
    soundFx = value;
    // The switch is already stored by now, so it holds even when no volume control is registered.
    if (volume) volume->SetSoundVolume(value ? OnDecibels : OffDecibels, FadeSeconds);
}

void SettingsManager::SetMusic(bool value) {
    PlayerPrefs::SetInt("MusicState", value ? 1 : 0);
    music = value;
    if (volume) volume->SetMusicVolume(value ? OnDecibels : OffDecibels, FadeSeconds);
}

void SettingsManager::ChangeVib(bool newVib) {
    vibOn = newVib;
    PlayerPrefs::SetInt("VibrationState", newVib ? 1 : 0);
    Events::EventRunner::ChangeVibMode(vibOn);
}

}  // namespace Zo::Managers
