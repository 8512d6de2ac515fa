// The stored level order ("LevelList") and level count ("Level") as the level manager reads them at
// start-up. The first four bytes are the stored count, the rest the stored order. Whatever was
// stored, the manager must choose an authored level, and the order it keeps must store and read
// back unchanged.
#include <cstring>

#include "FuzzSupport.h"
#include "core/game/LevelList.h"
#include "core/game/LevelManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PrefsStore.h"

using FuzzSupport::Fail;
using Zo::Managers::Game::LevelList;
using Zo::Managers::Game::LevelManager;
using Zo::Managers::Game::LevelTypes;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Platform::SetLogQuiet(true);
    int32_t storedLevel = 0;
    if (size >= sizeof storedLevel) {
        std::memcpy(&storedLevel, data, sizeof storedLevel);
        data += sizeof storedLevel;
        size -= sizeof storedLevel;
    }
    const std::string stored(reinterpret_cast<const char*>(data), size);

    Platform::Engine engine;
    Platform::PrefsStore prefs;  // in memory
    Platform::PlayerPrefs::SetStore(&prefs);
    prefs.SetInt("Level", storedLevel);
    prefs.SetString("LevelList", stored);

    constexpr int Authored = 5;
    LevelManager manager;
    manager.levelType = LevelTypes::Template;
    manager.levelTemplates.resize(Authored);
    manager.Initialize();  // no level loader is loaded: it chooses, but loads nothing

    const int chosen = manager.ChooseLevel();
    if (chosen < 0 || chosen >= Authored) Fail("the chosen level " + std::to_string(chosen) + " is not authored");

    LevelList reread;
    const std::string kept = Platform::PlayerPrefs::GetString("LevelList");
    if (!LevelList::FromJson(kept, reread)) Fail("the kept level order does not read back: " + kept);
    if (reread.levels != manager.levelList.levels) Fail("the kept level order reads back changed: " + kept);
    LevelList parsed;
    if (LevelList::FromJson(stored, parsed)) {
        LevelList again;
        if (!LevelList::FromJson(parsed.ToJson(), again) || again.levels != parsed.levels)
            Fail("a level order changes when stored again: " + parsed.ToJson());
    }
    Platform::PlayerPrefs::SetStore(nullptr);
    return 0;
}
