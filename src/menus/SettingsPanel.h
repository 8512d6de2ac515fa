#pragma once
#include "menus/PanelManager.h"
#include "platform/core/Ref.h"

namespace Platform {
class Animation;
}
class ZoToggle;

// The settings screen: sound, music and vibration switches, restart. The game stands still while
// it is open (the time scale eases to 0) and runs on when it closes; the screen itself, its
// switches and buttons run on real time.
class SettingsPanel : public Zo::Managers::Menu::PanelManager {
public:
    static void Reflect(Platform::TypeBuilder<SettingsPanel>& t);

    // The switches take the stored settings once, here.
    void Initialize() override;
    // The game panel's settings button. Opening an open panel does nothing: the game is paused
    // once and told once.
    void Open();
    // The close control; nothing when the panel is not open.
    void Exit();
    void OnSoundChange(bool value);
    void OnMusicChange(bool value);
    void OnVibrationChange(bool value);
    // Reloads the level through the loading screen, then closes.
    void Restart();
    // Two buttons for store builds; this one has nowhere to send the player.
    void Privacy() {}
    void Rating() {}

    bool IsOpen() const { return open; }

    static constexpr float PauseSeconds = 0.3f;

    Platform::Ref<Platform::Animation> animator;
    Platform::Ref<ZoToggle> soundToggle;
    Platform::Ref<ZoToggle> musicToggle;
    Platform::Ref<ZoToggle> vibToggle;

private:
    void PlayAnimation(const char* state);
    bool open = false;
};
