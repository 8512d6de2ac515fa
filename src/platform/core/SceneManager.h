#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"

namespace Platform {

class Component;

enum class LoadSceneMode { Single, Additive };

// Progress of an asynchronous scene load or unload, polled once per frame.
class AsyncOperation {
public:
    bool IsDone() const { return done; }
    bool Succeeded() const { return succeeded; }
    Scene* GetScene() const { return scene; }

private:
    friend class SceneManager;
    bool done = false;
    bool succeeded = false;
    Scene* scene = nullptr;
};

// Fills a fresh scene from its file. Set by the content layer; returns false when the file cannot
// be read at all (objects that are valid still load from a file with errors).
using SceneBuilder = std::function<bool(Scene& scene, const std::string& path)>;

// Loaded scenes, the active scene, the template store, the update lists and deferred destruction.
class SceneManager {
public:
    SceneManager();
    ~SceneManager();

    // Scenes by name: a name maps to a content path. A path may also be used directly.
    void RegisterScene(std::string name, std::string path);
    void SetSceneBuilder(SceneBuilder builder) { this->builder = std::move(builder); }
    const std::string* PathOf(std::string_view nameOrPath) const;

    // A new empty live scene (not from a file).
    Scene* CreateScene(std::string name);
    // Loads at once; Single unloads every other scene first. Returns none when the scene is unknown.
    Scene* LoadScene(std::string_view nameOrPath, LoadSceneMode mode = LoadSceneMode::Single);
    // Loads on the next frame; the operation is done at the end of that frame.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view nameOrPath,
                                                   LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view nameOrPath);
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene* scene);
    void UnloadSceneNow(Scene* scene);

    size_t SceneCount() const { return scenes.size(); }
    Scene* GetSceneAt(size_t i) const { return scenes[i].get(); }
    Scene* GetSceneByName(std::string_view name) const;
    Scene* GetSceneByPath(std::string_view path) const;
    Scene* GetActiveScene() const { return active; }
    bool SetActiveScene(Scene* scene);
    // Moves a root object (or detaches a child first) into another scene.
    void MoveGameObjectToScene(GameObject* go, Scene* scene);

    // Objects that are never live: loaded templates and their parts.
    Scene& Templates() { return *templates; }

    // Every component of type T in all loaded scenes (live ones), in scene and hierarchy order.
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        FindObjectsOfType(out, includeInactive);
        return out;
    }
    // The same into a list kept by the caller (cleared first), for a walk made every frame.
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
        out.clear();
        for (const auto& s : scenes)
            for (const auto& root : s->roots)
                root->Walk(includeInactive, [&](const GameObject& go) {
                    go.GetComponents(out);
                    return true;
                });
    }
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& s : scenes)
            for (const auto& root : s->roots) {
                T* found = nullptr;
                root->Walk(includeInactive, [&](const GameObject& go) {
                    found = go.GetComponent<T>();
                    return found == nullptr;
                });
                if (found) return found;
            }
        return nullptr;
    }
    // The first live object of that name, in hierarchy order, or none.
    GameObject* FindGameObject(std::string_view name) const;

    // Moves on with every async scene operation queued and every one completed: a frame that
    // moves it on loads or unloads a scene.
    std::uint64_t OperationStamp() const { return operationCount; }

    // Frame phases, called by the engine.
    void RunStarts();
    void RunUpdates();
    void RunFixedUpdates();
    void RunLateUpdates();
    void ProgressAsync();
    void FlushDestroyed();
    void QuitAll();
    void DestroyAll();

    // Internal: the activation guard and the update list.
    bool InActivationWalk() const { return activationDepth > 0; }
    void QueueDestroy(Object* object, float delay);

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    void AddRunning(Component* c);
    void RemoveRunning(Component* c);
    void ForgetComponent(Component* c);
    void Compact();
    Scene* LoadInto(std::unique_ptr<Scene> scene);
    void DestroyScene(Scene* scene);
    void DestroyTrees(Scene* scene, GameObject* root);
    void EndComponent(Component* c);
    GameObject* FindGameObjectInTrees(std::string_view name) const;

    SceneBuilder builder;
    std::vector<std::pair<std::string, std::string>> registry;  // name -> path
    std::vector<std::unique_ptr<Scene>> scenes;
    std::unique_ptr<Scene> templates;
    Scene* active = nullptr;
    int nextHandle = 1;
    int activationDepth = 0;
    std::vector<Ref<GameObject>> activationStack;  // GameObject::RefreshActive's lists, nested
    int updateDepth = 0;

    // Enabled components on active objects, in enable order, one list per frame hook (fixed,
    // update, late) holding those whose type overrides it.
    std::vector<Component*> hookLists[3];
    bool hookListDirty[3] = {false, false, false};
    std::vector<Component*> pendingStart;

    struct PendingOp {
        std::shared_ptr<AsyncOperation> op;
        std::string path;
        std::string name;
        LoadSceneMode mode;
        bool unload;
        int sceneHandle;
    };
    std::vector<PendingOp> pending;
    std::uint64_t operationCount = 0;

    // The last few name lookups, good while the hierarchy keeps its shape (its structure stamp):
    // screens look up their buttons by name every frame.
    struct NameLookup {
        std::string name;
        GameObject* found = nullptr;
        std::uint64_t at = ~std::uint64_t{0};
    };
    static constexpr size_t NameLookups = 8;
    mutable NameLookup nameLookups[NameLookups];
    mutable size_t nextNameLookup = 0;
    struct PendingDestroy {
        ObjectId id;
        float remaining;
    };
    std::vector<PendingDestroy> destroyQueue;
    friend void Destroy(Object*, float);
};

}  // namespace Platform
