#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/assets/DictionaryData.h"
#include "platform/core/DataAsset.h"

namespace Zo::Managers {

// Sprites, materials and textures are plain data assets until the rendering layer gives them
// types of their own; only these aliases need to change then.
using SpriteAsset = Platform::DataAsset;
using MaterialAsset = Platform::DataAsset;
using TextureAsset = Platform::DataAsset;

// Authored assets by string key, so code can name them without holding references.
class AssetManager : public Platform::DataAsset {
public:
    static void Reflect(Platform::TypeBuilder<AssetManager>& t);

    // Fills the lookup tables from the authored pairs, in order; the first pair of a key wins.
    void Initialize();

    // None when the key is absent.
    SpriteAsset* GetSprite(std::string_view key) const;
    Platform::TemplateRef GetTemplate(std::string_view key) const;
    MaterialAsset* GetMaterial(std::string_view key) const;
    TextureAsset* GetTexture2D(std::string_view key) const;

    std::vector<DictionaryData<Platform::AssetRef<SpriteAsset>>> spriteData;
    std::vector<DictionaryData<Platform::TemplateRef>> templateData;
    std::vector<DictionaryData<Platform::AssetRef<MaterialAsset>>> materialData;
    std::vector<DictionaryData<Platform::AssetRef<TextureAsset>>> textureData;

private:
    std::map<std::string, Platform::AssetRef<SpriteAsset>, std::less<>> sprites;
    std::map<std::string, Platform::TemplateRef, std::less<>> templates;
    std::map<std::string, Platform::AssetRef<MaterialAsset>, std::less<>> materials;
    std::map<std::string, Platform::AssetRef<TextureAsset>, std::less<>> textures;
};

}  // namespace Zo::Managers
