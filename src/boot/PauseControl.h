#pragma once

namespace Zo::Boot {

// Who holds the windowed game still. Losing the focus stops the frames; the pause key (Escape)
// opens or closes the settings panel, which stands the game still itself (its time scale) while
// the panel and its switches go on; where the panel cannot open (a level already decided, content
// without menus) the key stops the frames instead, as does every press while a run is recorded or
// replayed: a replay holds the pointer only, and the panel's pause would not be in it.
class PauseControl {
public:
    explicit PauseControl(bool replayOrRecord = false) : replayOrRecord(replayOrRecord) {}

    void FocusLost() { focusLost = true; }
    void FocusGained() { focusLost = false; }
    void PauseKey();

    // No frames run.
    bool Stopped() const { return focusLost || pausedByPlayer; }
    bool PausedByPlayer() const { return pausedByPlayer; }
    bool HasFocus() const { return !focusLost; }

private:
    bool replayOrRecord = false;
    bool focusLost = false;
    bool pausedByPlayer = false;
};

// The settings panel of the loaded menus: open it when the game panel offers it, close it when
// open. False when there is no panel to open or close.
bool ToggleSettingsPanel();
// Whether the settings panel is open.
bool SettingsPanelOpen();

}  // namespace Zo::Boot
