/*
 * Copies a tree of objects in two passes: the first builds each copy and records which source it
 * came from, the second copies component fields and redirects references with that record. The
 * finished tree has no scene and stays inactive until it is hung under a parent or added to a
 * scene's roots, and that step is where hooks can run. Both Instantiate functions follow this
 * path, while Hierarchy offers the same steps one by one.
 */
#include "platform/core/Instantiate.h"

#include <unordered_map>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"

namespace Platform {

// The map and the component list fill up during a clone, so Hierarchy::Clone makes a fresh
// instance each time. The static members use no instance state; they live here because GameObject
// names this class a friend.
class Instantiator final : public CloneContext {
public:
    std::unique_ptr<GameObject> CloneTree(const GameObject& src) {
        auto root = Build(src);
        // Fields wait until the whole tree exists: a component on the first object may refer to
        // one on the last, whose copy Remap could not find any earlier.
        for (auto& [s, d] : components) {
            const TypeInfo* t = s->GetTypeInfo();
            if (!t) continue;
            CopyFields(*t, AsReflected(*t, const_cast<Component*>(s)), AsReflected(*t, d), *this);
        }
        return root;
    }

    // A pointer that was not recorded, null included, comes back unchanged.
    Object* Remap(Object* source) const override {
        auto it = map.find(source);
        return it == map.end() ? source : it->second;
    }

    static std::unique_ptr<GameObject> Detached(std::string name) {
        return std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    }
    // Needs a non-null parent. RefreshActive must come last, because it reads the parent link and
    // the scene: without a live scene, or under an inactive parent, the child stays inactive and
    // no hook runs. By then the child is also in the parent's list, so hooks that walk the
    // hierarchy find it.
    static GameObject* Attach(GameObject* parent, std::unique_ptr<GameObject> child) {
        GameObject* raw = child.get();
        raw->parent = parent;
        GameObject::NoteStructureChange();
        raw->transform->Touch(true, true);  // world values below change with the parent
        raw->SetSceneRecursive(parent->scene);
        parent->children.push_back(std::move(child));
        raw->RefreshActive();
        return raw;
    }
    static GameObject* AttachRoot(Scene& scene, std::unique_ptr<GameObject> root, bool activate) {
        GameObject* raw = root.get();
        raw->parent = nullptr;
        GameObject::NoteStructureChange();
        raw->transform->Touch(true, true);  // world values below change with the parent
        raw->SetSceneRecursive(&scene);
        scene.roots.push_back(std::move(root));
        // Without this call the objects keep activeInHierarchy false, so their components are not
        // woken yet.
        if (activate) raw->RefreshActive();
        return raw;
    }
    static void Activate(GameObject* go) { go->RefreshActive(); }

private:
    // Depth first, each object before its children, with a stack of our own rather than the
    // call stack: a hierarchy made in code may be as deep as it likes.
    std::unique_ptr<GameObject> Build(const GameObject& source) {
        struct Pending {
            const GameObject* src;
            GameObject* parent;  // the copy to attach to; none for the root
        };
        std::unique_ptr<GameObject> root;
        std::vector<Pending> stack{{&source, nullptr}};
        while (!stack.empty()) {
            // Taken by value, since pop_back destroys the entry on the stack.
            const Pending next = stack.back();
            stack.pop_back();
            auto made = BuildOne(*next.src);
            GameObject* dst = made.get();
            if (next.parent) {
                // Linked by hand rather than through Attach, which would set scenes and refresh
                // activity for each object while the tree is half built.
                made->parent = next.parent;
                next.parent->children.push_back(std::move(made));
            } else {
                root = std::move(made);
            }
            const auto& children = next.src->children;
            // Pushed in reverse because the stack hands back the last entry first: children A, B,
            // C go on as C, B, A, so A and its whole subtree are built before B, and the copies
            // keep the sibling order. A child being destroyed is left out with everything below
            // it.
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                if (!(*it)->destroying) stack.push_back(Pending{it->get(), dst});
        }
        return root;
    }

    std::unique_ptr<GameObject> BuildOne(const GameObject& src) {
        auto dst = Detached(src.name);
        dst->tag = src.tag;
        dst->layer = src.layer;
        // Only the object's own flag is copied; activeInHierarchy stays false until the tree is
        // attached.
        dst->activeSelf = src.activeSelf;
        map[&src] = dst.get();
        // The constructor has already given the copy a Transform as component 0, so it is paired
        // here, its local values are set directly, and the loop below starts at 1.
        map[src.transform] = dst->transform;
        dst->transform->SetLocalPosition(src.transform->GetLocalPosition());
        dst->transform->SetLocalRotation(src.transform->GetLocalRotation());
        dst->transform->SetLocalScale(src.transform->GetLocalScale());
        for (size_t i = 1; i < src.components.size(); ++i) {
            const Component* c = src.components[i].get();
            if (c->IsDestroying()) continue;
            const TypeInfo* t = c->GetTypeInfo();
            // Only this component is dropped; the object and its other components are still
            // copied.
            if (!t || !t->createComponent) {
                Log("Instantiate: component of '" + src.name + "' has no reflection table and is not copied");
                continue;
            }
            auto copy = t->createComponent();
            copy->gameObject = dst.get();
            copy->enabled = c->enabled;
            map[c] = copy.get();
            components.emplace_back(c, copy.get());
            dst->components.push_back(std::move(copy));
        }
        return dst;
    }

    // Source to copy, for objects, transforms and components alike. The copies are owned by the
    // tree being built, not by this map.
    std::unordered_map<const Object*, Object*> map;
    std::vector<std::pair<const Component*, Component*>> components;
};

std::unique_ptr<GameObject> Hierarchy::NewDetached(std::string name) { return Instantiator::Detached(std::move(name)); }
GameObject* Hierarchy::AddChild(GameObject* parent, std::unique_ptr<GameObject> child) {
    return Instantiator::Attach(parent, std::move(child));
}
GameObject* Hierarchy::AddRoot(Scene& scene, std::unique_ptr<GameObject> root, bool activate) {
    return Instantiator::AttachRoot(scene, std::move(root), activate);
}
void Hierarchy::Activate(GameObject* go) { Instantiator::Activate(go); }
std::unique_ptr<GameObject> Hierarchy::Clone(const GameObject& source) {
    Instantiator i;
    return i.CloneTree(source);
}

// The clone keeps the original's local position, rotation and scale, now relative to the new
// parent if there is one.
GameObject* Instantiate(const GameObject* original, Transform* parent) {
    if (!original) return nullptr;
    auto clone = Hierarchy::Clone(*original);
    if (parent) return Hierarchy::AddChild(parent->GetGameObject(), std::move(clone));
    auto& sm = Engine::Current().Scenes();
    Scene* scene = sm.GetActiveScene();
    if (!scene) scene = sm.CreateScene("Untitled");
    return Hierarchy::AddRoot(*scene, std::move(clone));
}

// Position and rotation are world values, turned into local ones when there is a parent; the scale
// stays the original's. With a parent turned 90 degrees about an axis and 120 asked for about the
// same axis, the clone gets a local 30.
GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    if (!original) return nullptr;
    auto clone = Hierarchy::Clone(*original);
    // Place first, so the clone wakes where it belongs.
    if (parent) {
        clone->GetTransform()->SetLocalPosition(parent->InverseTransformPoint(position));
        clone->GetTransform()->SetLocalRotation(Quaternion::Inverse(parent->GetRotation()) * rotation);
        return Hierarchy::AddChild(parent->GetGameObject(), std::move(clone));
    }
    clone->GetTransform()->SetLocalPosition(position);
    clone->GetTransform()->SetLocalRotation(rotation);
    auto& sm = Engine::Current().Scenes();
    Scene* scene = sm.GetActiveScene();
    if (!scene) scene = sm.CreateScene("Untitled");
    return Hierarchy::AddRoot(*scene, std::move(clone));
}

}  // namespace Platform
