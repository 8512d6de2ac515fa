/*
 * Pauses and resumes the game around the settings screen and passes its switches on to the
 * SettingsManager. Initialize gives each switch its stored state and a callback, and a change goes
 * through that callback to the matching setter. Open and Exit mirror each other: both turn the
 * open flag, fade the panel, play a clip, ease the time scale and raise an event. The flag lets
 * each side act once per turn.
 */
#include "menus/SettingsPanel.h"

#include "core/events/EventManager.h"
#include "core/events/EventRunner.h"
#include "core/managers/MainManager.h"
#include "core/settings/SettingsManager.h"
#include "core/utility/TimeManager.h"
#include "menus/UIComponents.h"
#include "platform/core/Reflection.h"
#include "platform/render/Animation.h"

using Zo::Managers::MainManager;
using Zo::Managers::SettingsManager;
using Zo::Managers::Events::EventTypes;

namespace {
SettingsManager* Switches() {
    // Looked up on each use, so no pointer is kept; without a main manager the setters below do
    // nothing.
    MainManager* main = MainManager::Instance();
    return main ? main->GetSettingsManager() : nullptr;
}
void Raise(EventTypes type) {
    if (Zo::Managers::EventManager* bus = MainManager::Events()) bus->InvokeEvent(type);
}
}  // namespace

void SettingsPanel::Reflect(Platform::TypeBuilder<SettingsPanel>& t) {
    t.Base<PanelManager>();
    t.Field("animator", &SettingsPanel::animator)
        .Field("soundToggle", &SettingsPanel::soundToggle)
        .Field("musicToggle", &SettingsPanel::musicToggle)
        .Field("vibToggle", &SettingsPanel::vibToggle);
    t.Method("Open", &SettingsPanel::Open)
        .Method("Exit", &SettingsPanel::Exit)
        .Method("Restart", &SettingsPanel::Restart)
        .Method("Privacy", &SettingsPanel::Privacy)
        .Method("Rating", &SettingsPanel::Rating);
}

void SettingsPanel::Initialize() {
    PanelManager::Initialize();
    SettingsManager* settings = Switches();
    // The switches call back through a handle: a panel gone before its switches is not called.
    Platform::Ref<SettingsPanel> self = this;
    // One helper ties each switch to its own handler through a member pointer. The inner lambda
    // copies self and change, because the switch calls it long after this function has returned.
    const auto bind = [&](Platform::Ref<ZoToggle>& toggle, bool state, void (SettingsPanel::*change)(bool)) {
        if (!toggle) return;
        toggle->Setup(state, [self, change](bool v) {
            if (self) (self.Get()->*change)(v);
        });
    };
    // Without the settings asset every switch shows on, as a fresh install has them.
    bind(soundToggle, settings ? settings->SoundFx() : true, &SettingsPanel::OnSoundChange);
    bind(musicToggle, settings ? settings->Music() : true, &SettingsPanel::OnMusicChange);
    bind(vibToggle, settings ? settings->VibOn() : true, &SettingsPanel::OnVibrationChange);
}

void SettingsPanel::PlayAnimation(const char* state) {
    // A missing animator or clip leaves just the alpha fade.
    if (animator && animator->HasClip(state)) animator->Play(state);
}

void SettingsPanel::Open() {
    // Goes by the flag and not by whether the object is active: during the closing fade it is
    // still active, yet the panel can be opened again.
    if (open) return;
    open = true;
    Appear(nullptr);
    PlayAnimation("Open");
    // The panel's fade counts unscaled time, so it finishes although the game is coming to a stop.
    Zo::Utility::TimeManager::SetTime(0.0f, PauseSeconds, Platform::Ease::OutCirc);
    Raise(EventTypes::OnPause);
}

void SettingsPanel::Exit() {
    if (!open) return;
    // Set first, so that a further Exit raised from the calls below returns at once.
    open = false;
    Disappear();
    PlayAnimation("Close");
    Zo::Utility::TimeManager::SetTime(1.0f, PauseSeconds, Platform::Ease::OutCirc);
    Raise(EventTypes::OnResume);
}

void SettingsPanel::OnSoundChange(bool value) {
    if (SettingsManager* settings = Switches()) settings->SetSoundFx(value);
}

void SettingsPanel::OnMusicChange(bool value) {
    if (SettingsManager* settings = Switches()) settings->SetMusic(value);
}

void SettingsPanel::OnVibrationChange(bool value) {
    if (SettingsManager* settings = Switches()) settings->ChangeVib(value);
}

void SettingsPanel::Restart() {
    Raise(EventTypes::OnRestartClick);
    // False asks for the same level again, as on the fail panel.
    Zo::Managers::Events::EventRunner::LoadSceneStart(false);
    // Brings the time scale back to 1 and raises OnResume; without it the reloaded level would
    // stay paused. It does nothing if the panel is not open.
    Exit();
}
