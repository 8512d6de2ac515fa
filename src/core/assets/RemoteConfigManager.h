#pragma once
#include <string_view>
#include <vector>

namespace Zo::Managers {

// The seam for remotely tuned values: the value stored remotely under a key, else the default.
// The game ships without a remote source, so every lookup returns its default.
class RemoteConfigManager {
public:
    int GetIntConfig(std::string_view key, int defaultValue) const;
    float GetFloatConfig(std::string_view key, float defaultValue) const;
    bool GetBoolConfig(std::string_view key, bool defaultValue) const;
    std::vector<int> GetIntArrayConfig(std::string_view key, std::vector<int> defaultValue) const;
    std::vector<float> GetFloatArrayConfig(std::string_view key, std::vector<float> defaultValue) const;
};

}  // namespace Zo::Managers
