#pragma once
#include <string>

#include "platform/core/DataAsset.h"

namespace Platform {
template <class T>
class TypeBuilder;
}

namespace Zo::Managers {

// A remotely tunable value, keyed by `name`. With no remote source it keeps its authored value.
class ConfigVariable : public Platform::DataAsset {
public:
    static void Reflect(Platform::TypeBuilder<ConfigVariable>& t);
    virtual void GetFromRemote() {}

    std::string name;
};

class BoolVariable : public ConfigVariable {
public:
    static void Reflect(Platform::TypeBuilder<BoolVariable>& t);
    void GetFromRemote() override;

    bool value = false;
};

class FloatVariable : public ConfigVariable {
public:
    static void Reflect(Platform::TypeBuilder<FloatVariable>& t);
    void GetFromRemote() override;

    float value = 0;
};

// Carries a key field of its own, separate from the base's; content's "name" fills this one.
class IntVariable : public ConfigVariable {
public:
    static void Reflect(Platform::TypeBuilder<IntVariable>& t);
    void GetFromRemote() override;

    std::string name;
    int value = 0;
};

}  // namespace Zo::Managers
