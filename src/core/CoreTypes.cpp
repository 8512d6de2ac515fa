/*
 * Binds the core's enums, structs, data assets and components to the text names by which the
 * reflection system knows them. A single pass does it: helper types first, then settings and
 * preferences, managers and scene pieces, and the economy last. It keeps no state of its own. The
 * fields behind a name come from the type itself, as in the Reflect of CurrencyManager and
 * ScoreController, so a new field is added there and a new type here.
 */
#include "core/CoreTypes.h"

#include "core/CoreHelperTypes.h"
#include "core/economy/CurrencyManager.h"
#include "core/economy/ScoreController.h"
#include "core/game/GameManager.h"
#include "core/game/LevelLoader.h"
#include "core/game/LevelManager.h"
#include "core/game/SceneUnloader.h"
#include "core/managers/EditorGameSettings.h"
#include "core/managers/Level.h"
#include "core/managers/MainManager.h"
#include "core/managers/SceneLoader.h"
#include "core/managers/ShopManager.h"
#include "core/settings/HapticController.h"
#include "core/settings/PrefsManager.h"
#include "core/settings/SettingsManager.h"
#include "platform/core/Reflection.h"

namespace Zo {

void RegisterCoreTypes() {
    using namespace Platform;
    RegisterCoreHelperTypes();
    // The numbers are written out by hand, not taken from the enumerators, so this list and the
    // enum's declaration must change together.
    RegisterEnum<ControllerType>("ControllerType", {{"None", 0}, {"Tap", 1}, {"HoldDown", 2}, {"Swipe", 3},
                                                    {"Swerve", 4}, {"HorizontalSwerve", 5}});
    // None is 9 here, while ControllerType and LevelTypes have it at 0; a zero HapticKind is
    // therefore Selection.
    RegisterEnum<HapticKind>("HapticKind", {{"Selection", 0}, {"Success", 1}, {"Warning", 2}, {"Failure", 3},
                                            {"LightImpact", 4}, {"MediumImpact", 5}, {"HeavyImpact", 6},
                                            {"RigidImpact", 7}, {"SoftImpact", 8}, {"None", 9}});
    RegisterEnum<PrefStringID>("PrefStringID", {{"string1", 0}});
    RegisterEnum<PrefIntID>("PrefIntID", {{"int1", 0}});
    RegisterEnum<PrefFloatID>("PrefFloatID", {{"float1", 0}});

    RegisterAsset<EditorGameSettings>("EditorGameSettings");
    // The name is a plain string, separate from the C++ one: moving or renaming the class leaves
    // it as it is.
    RegisterAsset<Zo::Managers::SettingsManager>("Zo.Managers.SettingsManager");
    RegisterStruct<PrefStringData>("PrefStringData");
    RegisterStruct<PrefIntData>("PrefIntData");
    RegisterStruct<PrefFloatData>("PrefFloatData");
    RegisterAsset<PrefsManager>("PrefsManager");
    RegisterAsset<ShopManager>("ShopManager");

    RegisterComponent<Zo::Managers::MainManager>("Zo.Managers.MainManager");
    RegisterComponent<Zo::Utility::HapticController>("Zo.Utility.HapticController");
    RegisterComponent<Zo::Managers::Game::ZoBehaviour>("Zo.Managers.Game.ZoBehaviour");
    RegisterComponent<Game::Level>("Game.Level");
    RegisterComponent<Game::LevelRoot>("Game.LevelRoot");
    RegisterComponent<SceneLoader>("SceneLoader");

    RegisterEnum<Zo::Managers::Game::LevelTypes>("Zo.Managers.Game.LevelTypes",
                                                {{"None", 0}, {"Scene", 1}, {"Template", 2}});
    RegisterStruct<Zo::Managers::Scene::SceneReference>("Zo.Managers.Scene.SceneReference");
    RegisterAsset<Zo::Managers::Game::LevelManager>("Zo.Managers.Game.LevelManager");
    RegisterComponent<Zo::Managers::Game::GameManager>("Zo.Managers.Game.GameManager");
    RegisterComponent<Zo::Managers::Scene::LevelLoader>("Zo.Managers.Scene.LevelLoader");
    RegisterComponent<Zo::Managers::Scene::SceneUnloader>("Zo.Managers.Scene.SceneUnloader");

    // Registered as a struct because currencies live by value inside CurrencyManager's list, while
    // the manager itself is an asset.
    RegisterStruct<Zo::Managers::Currencies::Currency>("Zo.Managers.Currencies.Currency");
    RegisterAsset<Zo::Managers::CurrencyManager>("Zo.Managers.CurrencyManager");
    RegisterComponent<Zo::Managers::Game::ScoreController>("Zo.Managers.Game.ScoreController");
}

}  // namespace Zo
