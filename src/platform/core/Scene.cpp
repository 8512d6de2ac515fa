/*
 * Keeps a scene's root objects and looks objects up from them by name or path, passing over roots
 * that are already being destroyed.
 */
#include "platform/core/Scene.h"

#include "platform/core/GameObject.h"

namespace Platform {

Scene::Scene(std::string n, std::string p, bool isLive) : name(std::move(n)), path(std::move(p)), live(isLive) {}
Scene::~Scene() { roots.clear(); }

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(roots.size());
    for (const auto& r : roots)
        if (!r->IsDestroying()) out.push_back(r.get());
    return out;
}

GameObject* Scene::FindRoot(std::string_view rootName) const {
    for (const auto& r : roots)
        if (r->GetName() == rootName && !r->IsDestroying()) return r.get();
    return nullptr;
}

GameObject* Scene::Find(std::string_view path) const {
    // "Level/Track/Spot1" finds the root "Level" and hands it "Track/Spot1"; without a slash the
    // whole text is the root's name and the root is the result.
    size_t slash = path.find('/');
    GameObject* root = FindRoot(path.substr(0, slash));
    if (!root || slash == std::string_view::npos) return root;
    return root->Find(path.substr(slash + 1));
}

}  // namespace Platform
