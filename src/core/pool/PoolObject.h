#pragma once
#include <string>
#include <vector>

#include "platform/core/DataAsset.h"

namespace Platform {
template <class T>
class TypeBuilder;
}

namespace Zo::Managers::Pool {

// One authored pool entry.
struct PoolObject {
    using Reflected = void;
    static void Reflect(Platform::TypeBuilder<PoolObject>& t);

    // A hook for authoring tools.
    void OnTemplateSet() {}

    Platform::TemplateRef objectTemplate;  // carries a PoolElement
    std::string poolName;                  // the PoolID name this entry serves, e.g. "Explosion"
    int objectCount = 0;                   // copies made at start-up
    // Each copy is a whole object made at start-up; more than this is an authoring slip.
    static constexpr int MaxObjectCount = 1000;
    bool goBackOnDisable = false;
};

// The pools filled at start-up: entry i fills the pool of PoolID i, so entries are authored in
// PoolID order, each named after its id.
class PoolingAsset : public Platform::DataAsset {
public:
    static void Reflect(Platform::TypeBuilder<PoolingAsset>& t);

    std::vector<PoolObject> poolObjects;
};

}  // namespace Zo::Managers::Pool
