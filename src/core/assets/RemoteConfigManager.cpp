/*
 * Answers each lookup with the caller's own default and ignores the key, so a variable that
 * assigns the result to itself keeps its value.
 */
#include "core/assets/RemoteConfigManager.h"

namespace Zo::Managers {

int RemoteConfigManager::GetIntConfig(std::string_view, int defaultValue) const { return defaultValue; }
float RemoteConfigManager::GetFloatConfig(std::string_view, float defaultValue) const { return defaultValue; }
bool RemoteConfigManager::GetBoolConfig(std::string_view, bool defaultValue) const { return defaultValue; }
// Returning a by-value parameter moves it, so the elements are not copied again here.
std::vector<int> RemoteConfigManager::GetIntArrayConfig(std::string_view, std::vector<int> defaultValue) const {
    return defaultValue;
}
std::vector<float> RemoteConfigManager::GetFloatArrayConfig(std::string_view,
                                                            std::vector<float> defaultValue) const {
    return defaultValue;
}

}  // namespace Zo::Managers
