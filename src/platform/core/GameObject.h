#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Connection.h"
#include "platform/core/Object.h"
#include "platform/core/TypeCast.h"

namespace Platform {

class Scene;
class Transform;
struct TypeInfo;

// A node of the scene graph: a name, an active flag, a layer, a tag, components (the first is
// always its Transform) and children, which it owns. Create objects with GameObject::Create or by
// instantiating a template; destroy them with Destroy (deferred to the end of the frame).
class GameObject final : public Object {
public:
    // A new, active object at the root of `scene` (the active scene when none is given).
    static GameObject* Create(std::string name = "GameObject", Scene* scene = nullptr);
    ~GameObject() override;

    const std::string& GetName() const { return name; }
    void SetName(std::string value) {
        name = std::move(value);
        NoteStructureChange();  // lookups by name see it
    }

    bool IsActiveSelf() const { return activeSelf; }
    bool IsActiveInHierarchy() const { return activeInHierarchy; }
    void SetActive(bool value);

    int GetLayer() const { return layer; }
    void SetLayer(int value);
    const std::string& GetTag() const { return tag; }
    void SetTag(std::string value) { tag = std::move(value); }
    bool CompareTag(std::string_view value) const { return tag == value; }

    Transform* GetTransform() const { return transform; }
    Scene* GetScene() const { return scene; }
    GameObject* GetParent() const { return parent; }

    // Components.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = Component::Make<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    Component* AddComponent(const TypeInfo& type);
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components)
            if (auto* t = MemoCast<T>(c.get()); t && !c->IsDestroying()) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components)
            if (auto* t = MemoCast<T>(c.get()); t && !c->IsDestroying()) out.push_back(t);
    }
    // Depth first, an object before its children, siblings in order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        Walk(includeInactive, [&](const GameObject& go) {
            found = go.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        Walk(includeInactive, [&](const GameObject& go) {
            go.GetComponents(out);
            return true;
        });
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* go = this; go; go = go->parent)
            if (T* t = go->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

    // Children, in order.
    size_t ChildCount() const { return children.size(); }
    GameObject* GetChild(size_t i) const { return children[i].get(); }
    // Finds a descendant by a path of names ("Car/HandlingPivot"); "" or "." is this object.
    GameObject* Find(std::string_view path) const;
    // Path of names from the scene root ("Level/Track/Spot1").
    std::string Path() const;

    // Counts changes to the shape of the live hierarchy: objects and components added, activated
    // or deactivated, destroyed, re-parented or reordered, scenes loaded and unloaded. What is
    // worked out from the hierarchy (the UI's layout) is redone only when it moved on.
    static std::uint64_t StructureStamp() { return structureCounter; }
    static void NoteStructureChange() { ++structureCounter; }

    // Connections that end with this object (see Connection::AddTo).
    void Bind(Connection c, EndOn end);
    // Takes the room bindings will need ahead, for an object that first binds in the middle of
    // play (an opponent, at the level's start).
    void ReserveBindings(size_t count) { bindings.reserve(count); }
    // The room an object's first binding takes.
    static constexpr size_t InitialBindingRoom = 16;

    // Visits this object and its descendants depth first; `visit` returns false to stop.
    // Inactive subtrees are skipped unless includeInactive.
    template <class F>
    bool Walk(bool includeInactive, F&& visit) const {
        if (!includeInactive && !activeInHierarchy) return true;
        if (!visit(*this)) return false;
        for (size_t i = 0; i < children.size(); ++i)
            if (!children[i]->Walk(includeInactive, visit)) return false;
        return true;
    }

private:
    friend class Transform;
    friend class Scene;
    friend class SceneManager;
    friend class Component;
    friend class Instantiator;
    explicit GameObject(std::string name);

    void AttachComponent(std::unique_ptr<Component> c);
    // Re-evaluates active-in-hierarchy for this subtree and runs the hooks of what changed.
    void RefreshActive();
    void ActivateComponents();
    void DeactivateComponents();
    void EndBindings(bool destroying);
    bool ParentActive() const;
    void SetSceneRecursive(Scene* s);

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool activeSelf = true;
    bool activeInHierarchy = false;
    bool inActivation = false;  // this object's hooks are running for an activation change
    Scene* scene = nullptr;
    GameObject* parent = nullptr;
    Transform* transform = nullptr;
    std::vector<std::unique_ptr<Component>> components;
    std::vector<std::unique_ptr<GameObject>> children;
    struct Binding {
        Connection handle;
        EndOn end;
    };
    std::vector<Binding> bindings;
    std::vector<Binding> endingRoom;  // EndBindings' list of those it ends, kept between calls
    static inline std::uint64_t structureCounter = 0;
};

// Destruction is deferred to the end of the frame. Destroying a game object destroys its subtree;
// destroying a component removes it from its object.
void Destroy(Object* object);
void Destroy(Object* object, float delaySeconds);

}  // namespace Platform
