#pragma once
#include <string>
#include <string_view>

namespace Platform {
class Scene;
template <class T>
class TypeBuilder;
}  // namespace Platform

namespace Zo::Managers::Scene {

// An authored scene, by content path ("scenes/TemplateLevelScene.json"); scenes load by that path.
struct SceneReference {
    using Reflected = void;
    static void Reflect(Platform::TypeBuilder<SceneReference>& t);

    std::string scenePath;

    const std::string& ScenePath() const { return scenePath; }
    operator const std::string&() const { return scenePath; }

    // The loaded scene for a path: by path, by the path a registered name stands for, or by the
    // file name (scenes loaded by path are named after their file). None when not loaded.
    static Platform::Scene* FindLoaded(std::string_view path);
};

}  // namespace Zo::Managers::Scene
