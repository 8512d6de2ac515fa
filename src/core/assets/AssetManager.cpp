/*
 * Turns four authored lists of key and value pairs into sorted maps and answers lookups from those
 * maps. Initialize has to run before the first lookup, and again after a list changes, since the
 * getters read the maps alone.
 */
#include "core/assets/AssetManager.h"

#include "platform/core/Reflection.h"

namespace Zo::Managers {

namespace {
template <class Map, class Pairs>
void Fill(Map& map, const Pairs& pairs) {
    // Clearing first lets Initialize run again without keeping old entries, which emplace would
    // not overwrite.
    map.clear();
    for (const auto& pair : pairs) map.emplace(pair.key, pair.value);
}
template <class Map>
auto Lookup(const Map& map, std::string_view key) -> typename Map::mapped_type {
    // The maps compare with std::less<>, so a string_view is searched for without building a
    // std::string.
    auto it = map.find(key);
    return it == map.end() ? typename Map::mapped_type{} : it->second;
}
}  // namespace

void AssetManager::Reflect(Platform::TypeBuilder<AssetManager>& t) {
    t.Field("spriteData", &AssetManager::spriteData)
        .Field("templateData", &AssetManager::templateData)
        .Field("materialData", &AssetManager::materialData)
        .Field("textureData", &AssetManager::textureData);
}

void AssetManager::Initialize() {
    Fill(sprites, spriteData);
    Fill(templates, templateData);
    Fill(materials, materialData);
    Fill(textures, textureData);
}

SpriteAsset* AssetManager::GetSprite(std::string_view key) const { return Lookup(sprites, key).Get(); }
Platform::TemplateRef AssetManager::GetTemplate(std::string_view key) const { return Lookup(templates, key); }
MaterialAsset* AssetManager::GetMaterial(std::string_view key) const { return Lookup(materials, key).Get(); }
TextureAsset* AssetManager::GetTexture2D(std::string_view key) const { return Lookup(textures, key).Get(); }

}  // namespace Zo::Managers
