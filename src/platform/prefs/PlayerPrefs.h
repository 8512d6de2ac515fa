#pragma once
#include <string>
#include <string_view>

namespace Platform {

class PrefsStore;

// Game code's way to the player's stored preferences: thin forwards to the store of the current
// engine's PrefsSystem (Engine::Current().GetSystem<PrefsSystem>()), for code that holds no
// store itself. Code that does (start-up, tools, benchmarks) uses its store directly. With no
// store, reads give defaults and writes are dropped.
class PlayerPrefs {
public:
    // The store the forwards reach: the current engine's, else the one SetStore names.
    static PrefsStore* GetStore();
    // For test worlds and tools that plug no PrefsSystem into their engine (or have no engine):
    // the store the forwards reach there. Its writes are not deferred.
    static void SetStore(PrefsStore* store);

    static bool HasKey(std::string_view key);
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
};

}  // namespace Platform
