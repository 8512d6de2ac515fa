#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace Platform {
template <class T>
class TypeBuilder;
}

// Stand-alone loader for a set-up where every level is a scene: on its first frame it loads the
// scene for the stored level, replacing everything open.
class SceneLoader : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<SceneLoader>& t);
    std::vector<std::string> sceneNames;
    void Start() override;
    // The name it would load for a stored level value (or none when the list is empty).
    std::string ChooseScene() const;
};
