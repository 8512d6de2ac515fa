#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/DataAsset.h"
#include "platform/math/Color.h"

namespace Platform {

template <class T>
class TypeBuilder;

// Colour properties of a material by name, authored as {"_Color": [r, g, b, a], ...}.
struct MaterialColors {
    std::vector<std::pair<std::string, Color>> entries;
};

// A shader name and its colour properties. Shared by every renderer that uses it: changing a
// colour changes them all. CreateInstance gives a private copy.
class Material final : public DataAsset {
public:
    static void Reflect(TypeBuilder<Material>& t);

    std::string shader = "Standard";
    MaterialColors colors;

    // Adds the property when it is missing.
    void SetColor(std::string_view property, Color value);
    // Clear (0, 0, 0, 0) for a missing property.
    Color GetColor(std::string_view property) const;
    bool HasProperty(std::string_view property) const;
    // "_Color", the main colour most shaders use.
    Color GetMainColor() const { return GetColor("_Color"); }
    void SetMainColor(Color value) { SetColor("_Color", value); }

    // A copy owned by the caller, named "<name> (Instance)".
    std::unique_ptr<Material> CreateInstance() const;
};

}  // namespace Platform
