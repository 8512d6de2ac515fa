#pragma once
#include <memory>
#include <string>
#include <vector>

namespace Platform {

class GameObject;

// A loaded scene: a named set of root objects. The template store is a scene that is never live:
// its objects keep their authored state and never run hooks.
class Scene {
public:
    Scene(std::string name, std::string path, bool live);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& GetName() const { return name; }
    const std::string& GetPath() const { return path; }
    bool IsLive() const { return live; }
    bool IsLoaded() const { return loaded; }
    int Handle() const { return handle; }

    size_t RootCount() const { return roots.size(); }
    GameObject* GetRoot(size_t i) const { return roots[i].get(); }
    std::vector<GameObject*> GetRootGameObjects() const;
    GameObject* FindRoot(std::string_view rootName) const;
    // Path lookup from the roots: "Level/Track/Spot1".
    GameObject* Find(std::string_view path) const;

private:
    friend class GameObject;
    friend class Transform;
    friend class SceneManager;
    friend class Instantiator;
    std::string name;
    std::string path;
    bool live;
    bool loaded = false;
    int handle = 0;
    std::vector<std::unique_ptr<GameObject>> roots;
};

}  // namespace Platform
