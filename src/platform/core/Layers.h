#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

// 32 named layers, as the project's content defines them. Layer 0 is "Default".
class Layers {
public:
    static constexpr int Count = 32;
    static int NameToLayer(std::string_view name);   // -1 when unknown
    static const std::string& LayerToName(int layer);  // "" when unnamed
    static void SetName(int layer, std::string name);
    static void Reset();  // only "Default" (0), "TransparentFX" (1), "Ignore Raycast" (2), "UI" (5)
};

// A set of layers as a bit mask.
struct LayerMask {
    uint32_t value = 0;
    constexpr LayerMask() = default;
    constexpr explicit LayerMask(uint32_t v) : value(v) {}
    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < 32 && (value & (1u << layer)) != 0;
    }
    static LayerMask GetMask(std::initializer_list<std::string_view> names);
    static constexpr LayerMask Everything() { return LayerMask(0xFFFFFFFFu); }
    bool operator==(const LayerMask&) const = default;
};

// Tag names the content declares; objects carry one tag each.
class Tags {
public:
    static bool IsDefined(std::string_view tag);
    static void Define(std::string tag);
    static void Reset();
};

}  // namespace Platform
