/*
 * Checks the player's switches for vibration, sound and music, the haptic requests that obey them,
 * and a table of integer preferences. The settings manager reads in-memory preferences on
 * Initialize, and its setters write them back and pass volume changes to a recording control.
 * Haptic requests reach the settings through the main manager, so tests that expect a pulse call
 * UseSettings first.
 */
#include <gtest/gtest.h>

#include "core/managers/MainManager.h"
#include "core/settings/HapticController.h"
#include "core/settings/IVolumeControl.h"
#include "core/settings/PrefsManager.h"
#include "core/settings/SettingsManager.h"
#include "core/support/ManagerWorld.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/devices/HapticsDevice.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PrefsStore.h"

using namespace Platform;
using Zo::Managers::SettingsManager;

namespace {

// Keeps the calls in order with their arguments, so a test can check which group was changed, how,
// and how often.
struct VolumeLog : Zo::Managers::IVolumeControl {
    std::vector<std::tuple<std::string, float, float>> calls;
    void SetSoundVolume(float db, float s) override { calls.emplace_back("sound", db, s); }
    void SetMusicVolume(float db, float s) override { calls.emplace_back("music", db, s); }
};

// The preferences and the settings manager, with no manager scene until a test asks for one.
class SettingsTest : public ::testing::Test, protected Testing::ManagerAssets, protected Testing::EngineWorld {
protected:
    void SetUp() override {
        RegisterComponent<Zo::Managers::MainManager>("Zo.Managers.MainManager");
        RegisterComponent<Zo::Utility::HapticController>("Zo.Utility.HapticController");
        // Table entries are keyed by text while GetInt and SetInt take the enum, so the name has
        // to be known for both to mean the same preference.
        RegisterEnum<PrefIntID>("PrefIntID", {{"int1", 0}});
        Zo::Utility::HapticController::SetDevice(&device);
        settings.SetVolumeControl(&volume);
    }
    // The controller holds the device in static state, while the device is a member of this
    // fixture, so the pointer is cleared before the device is destroyed.
    void TearDown() override { Zo::Utility::HapticController::SetDevice(nullptr); }
    void UseSettings() {
        LogCapture quiet;  // a main manager without its scene reports its missing references
        auto* main = GameObject::Create("Managers")->AddComponent<Zo::Managers::MainManager>();
        // Set after the main manager has woken, so its start-up has not touched these settings and
        // the test runs Initialize itself.
        main->settingsManager = &settings;
    }
    VolumeLog volume;
    RecordingHapticsDevice device{false};  // like this desktop build: no haptics
};

TEST_F(SettingsTest, FreshInstallStartsWithEverythingOnAndStoresNothing) {
    settings.Initialize();
    EXPECT_TRUE(settings.VibOn());
    EXPECT_TRUE(settings.SoundFx());
    EXPECT_TRUE(settings.Music());
    for (auto key : {"VibrationState", "SoundFxState", "MusicState"}) EXPECT_FALSE(prefs.HasKey(key)) << key;
}

TEST_F(SettingsTest, StoredValuesOtherThanOneReadAsOff) {
    prefs.SetInt("MusicState", 0);
    // Just a stored 1 means on, so 7 reads as off. The sound key is not stored and keeps its
    // default, which is on.
    prefs.SetInt("VibrationState", 7);
    settings.Initialize();
    EXPECT_FALSE(settings.Music());
    EXPECT_FALSE(settings.VibOn());
    EXPECT_TRUE(settings.SoundFx());
}

TEST_F(SettingsTest, SwitchingStoresTheKeyAndFadesTheGroup) {
    settings.Initialize();
    settings.SetSoundFx(false);
    settings.SetMusic(true);
    // The fallback of -1 tells a stored 0 from a key that was not written.
    EXPECT_EQ(prefs.GetInt("SoundFxState", -1), 0);
    EXPECT_EQ(prefs.GetInt("MusicState", -1), 1);
    // Two calls for two switches: Initialize changed no volume. Off goes to -80 dB, on to 0 dB.
    ASSERT_EQ(volume.calls.size(), 2u);
    EXPECT_EQ(volume.calls[0], std::make_tuple(std::string("sound"), -80.0f, 0.5f));
    EXPECT_EQ(volume.calls[1], std::make_tuple(std::string("music"), 0.0f, 0.5f));
    settings.ChangeVib(false);
    EXPECT_EQ(prefs.GetInt("VibrationState", -1), 0);
}

TEST_F(SettingsTest, HapticsHonourTheSwitchAndTheRateGuard) {
    // Requests go through the main manager to its one controller, so the guard spans them.
    UseSettings();
    settings.Initialize();
    struct Case {
        float gap;
        size_t pulses;
    };
    // A second request 0.05 s after the first is dropped, leaving one pulse, while one after 0.15
    // s gets through and makes two.
    for (Case c : {Case{0.05f, 1}, Case{0.15f, 2}}) {
        engine.StepSeconds(0.5f);  // let any guard from the last case expire
        device.Clear();
        Zo::Utility::HapticController::Request(HapticKind::MediumImpact);
        engine.StepSeconds(c.gap);
        Zo::Utility::HapticController::Request(HapticKind::MediumImpact);
        EXPECT_EQ(device.Calls().size(), c.pulses) << "gap " << c.gap;
    }
    // This desktop device has no haptics, so pulses fall back to plain vibration.
    ASSERT_FALSE(device.Calls().empty());
    EXPECT_EQ(device.Calls()[0].type, RecordingHapticsDevice::Call::Type::Vibrate);

    // Lets the rate guard run out first, so the silence below can be put down to the switch alone.
    engine.StepSeconds(0.5f);
    device.Clear();
    settings.ChangeVib(false);
    Zo::Utility::HapticController::Request(HapticKind::HeavyImpact);
    EXPECT_TRUE(device.Calls().empty());
}

TEST_F(SettingsTest, AHapticRequestWithoutAMainManagerMakesNothing) {
    const size_t objects = engine.Objects().LiveCount();
    LogCapture log;
    Zo::Utility::HapticController::Request(HapticKind::MediumImpact);
    engine.StepSeconds(0.2f);
    EXPECT_TRUE(device.Calls().empty());
    EXPECT_EQ(engine.Objects().LiveCount(), objects);
    EXPECT_TRUE(log.Contains("MainManager: no manager scene is loaded"));
}

TEST_F(SettingsTest, PrefsTableStoresDefaultsOnInitialize) {
    PrefsManager table;
    table.IntPrefs.push_back(PrefIntData{"int1", 3, 0});
    table.Initialize();
    EXPECT_EQ(prefs.GetInt("int1", -1), 3);
    EXPECT_EQ(table.GetInt(PrefIntID::int1), 3);
    // The setter writes through to the stored preferences at once, without another Initialize.
    table.SetInt(PrefIntID::int1, 9);
    EXPECT_EQ(prefs.GetInt("int1", -1), 9);
}

}  // namespace
