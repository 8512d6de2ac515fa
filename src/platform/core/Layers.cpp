/*
 * Keeps the layer names and the tag list in two tables shared by the whole program, changed in
 * place by SetName, Define and the Reset functions. No lock guards them here.
 */
#include "platform/core/Layers.h"

#include <algorithm>
#include <array>

namespace Platform {
namespace {
// Built on first use, so it is ready even when called during static initialisation.
std::array<std::string, Layers::Count>& Names() {
    static std::array<std::string, Layers::Count> names = [] {
        std::array<std::string, Layers::Count> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[5] = "UI";
        return n;
    }();
    return names;
}
std::vector<std::string>& TagList() {
    static std::vector<std::string> tags{"Untagged", "MainCamera", "Player"};
    return tags;
}
}  // namespace

int Layers::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them.
    // If two layers share a name, the lowest number wins.
    if (name.empty()) return -1;
    auto& n = Names();
    for (int i = 0; i < Count; ++i)
        if (n[static_cast<size_t>(i)] == name) return i;
    return -1;
}

const std::string& Layers::LayerToName(int layer) {
    // Gives out-of-range layers something to refer to after the call returns.
    static const std::string none;
    if (layer < 0 || layer >= Count) return none;
    return Names()[static_cast<size_t>(layer)];
}

void Layers::SetName(int layer, std::string name) {
    if (layer >= 0 && layer < Count) Names()[static_cast<size_t>(layer)] = std::move(name);
}

void Layers::Reset() {
    auto& n = Names();
    for (auto& s : n) s.clear();
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[5] = "UI";
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t v = 0;
    for (auto n : names) {
        int l = Layers::NameToLayer(n);
        // Unknown names add nothing: "Default" and "UI" give 1 | 32 = 33.
        if (l >= 0) v |= 1u << l;
    }
    return LayerMask(v);
}

bool Tags::IsDefined(std::string_view tag) {
    auto& t = TagList();
    return std::find(t.begin(), t.end(), tag) != t.end();
}
void Tags::Define(std::string tag) {
    // Defining a tag twice keeps one entry.
    if (!IsDefined(tag)) TagList().push_back(std::move(tag));
}
void Tags::Reset() { TagList() = {"Untagged", "MainCamera", "Player"}; }

}  // namespace Platform
