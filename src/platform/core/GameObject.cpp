#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"

namespace Platform {

GameObject::GameObject(std::string n) : name(std::move(n)) {
    auto t = Component::Make<Transform>();
    transform = t.get();
    t->gameObject = this;
    components.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Children first, then components (the transform last), so nothing outlives what it hangs on.
    children.clear();
    while (!components.empty()) components.pop_back();
}

GameObject* GameObject::Create(std::string name, Scene* scene) {
    auto& sm = Engine::Current().Scenes();
    if (!scene) scene = sm.GetActiveScene();
    if (!scene) scene = sm.CreateScene("Untitled");
    auto go = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* raw = go.get();
    raw->scene = scene;
    scene->roots.push_back(std::move(go));
    NoteStructureChange();
    raw->RefreshActive();
    return raw;
}

void GameObject::SetLayer(int value) {
    if (value >= 0 && value < 32) layer = value;
}

bool GameObject::ParentActive() const {
    if (!scene || !scene->live || destroying) return false;
    return parent ? parent->activeInHierarchy : true;
}

void GameObject::SetActive(bool value) {
    if (activeSelf == value) return;
    if (inActivation) {
        Log("SetActive refused: '" + name + "' is being activated or deactivated");
        return;
    }
    activeSelf = value;
    RefreshActive();
}

void GameObject::RefreshActive() {
    bool now = activeSelf && ParentActive();
    if (now == activeInHierarchy) return;  // nothing changed here, so nothing changes below either
    NoteStructureChange();
    auto& sm = Engine::Current().Scenes();
    // Mark the whole subtree first, so every hook sees the final state of the hierarchy (a parent
    // waking up finds its children already active), then run the hooks in hierarchy order. The
    // changed objects go on one list the scene manager keeps: a hook that switches other objects
    // adds theirs after ours and takes them off again before we go on, so no switch allocates.
    std::vector<Ref<GameObject>>& refs = sm.activationStack;
    const size_t first = refs.size();
    Walk(true, [&](const GameObject& g) {
        auto* go = const_cast<GameObject*>(&g);
        bool state = go->activeSelf && go->ParentActive();
        if (state == go->activeInHierarchy) return true;
        go->activeInHierarchy = state;
        refs.emplace_back(go);
        return true;
    });
    const size_t last = refs.size();
    ++sm.activationDepth;
    struct Unwind {
        std::vector<Ref<GameObject>>& refs;
        size_t first;
        int& depth;
        ~Unwind() {
            refs.resize(first);
            --depth;
        }
    } unwind{refs, first, sm.activationDepth};
    for (size_t i = first; i < last; ++i) {
        GameObject* go = refs[i].Get();
        if (!go) continue;
        // A hook may have switched this object again in the meantime; it has run its own hooks then.
        if (now != go->activeInHierarchy) continue;
        go->inActivation = true;
        if (now) go->ActivateComponents();
        else go->DeactivateComponents();
        if (GameObject* still = refs[i].Get()) still->inActivation = false;
    }
}

void GameObject::ActivateComponents() {
    auto& sm = Engine::Current().Scenes();
    size_t count = components.size();
    for (size_t i = 1; i < count && i < components.size(); ++i) {
        Component* c = components[i].get();
        if (c->destroying) continue;
        if (!c->awoken) {
            c->awoken = true;
            c->Awake();
            if (!activeInHierarchy) return;  // Awake switched the object off again
        }
        if (c->enabled && !c->running && activeInHierarchy) {
            c->running = true;
            sm.AddRunning(c);
            c->OnEnable();
        }
    }
}

void GameObject::DeactivateComponents() {
    auto& sm = Engine::Current().Scenes();
    EndBindings(false);
    size_t count = components.size();
    for (size_t i = 1; i < count && i < components.size(); ++i) {
        Component* c = components[i].get();
        if (!c->running) continue;
        c->running = false;
        sm.RemoveRunning(c);
        c->StopAllRoutines();
        c->OnDisable();
    }
}

void GameObject::EndBindings(bool destroyingNow) {
    if (bindings.empty()) return;
    // Take the ending ones out first: disposing may run code that binds again. Both lists keep
    // their room, so an object switched off and on again and again costs no allocation.
    std::vector<Binding> ending = std::move(endingRoom);
    ending.clear();
    size_t kept = 0;
    for (auto& b : bindings) {
        if (destroyingNow || b.end == EndOn::Disable) ending.push_back(b);
        else if (b.handle.IsConnected()) bindings[kept++] = b;
    }
    bindings.resize(kept);
    for (auto& b : ending) b.handle.Disconnect();
    ending.clear();
    // A nested end on this object (from a disconnect above) may have left room of its own.
    if (ending.capacity() > endingRoom.capacity()) endingRoom = std::move(ending);
}

void GameObject::Bind(Connection c, EndOn end) {
    if (!c.IsConnected()) return;
    // A connection tied to disabling, made while the object is already inactive, ends at once.
    if (end == EndOn::Disable && !activeInHierarchy) {
        c.Disconnect();
        return;
    }
    // Drop bindings that ended on their own so the list stays short.
    bindings.erase(std::remove_if(bindings.begin(), bindings.end(),
                                  [](const Binding& b) { return !b.handle.IsConnected(); }),
                   bindings.end());
    // The first binding takes room for several: the objects that bind are the cars and their
    // parts, which bind again and again, at a park, at a respawn, for tyre marks.
    if (bindings.capacity() == 0) bindings.reserve(InitialBindingRoom);
    bindings.push_back(Binding{c, end});
}

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject = this;
    components.push_back(std::move(c));
    NoteStructureChange();
    if (!activeInHierarchy) return;
    raw->awoken = true;
    raw->Awake();
    if (raw->enabled && !raw->running && activeInHierarchy && !raw->destroying) {
        raw->running = true;
        Engine::Current().Scenes().AddRunning(raw);
        raw->OnEnable();
    }
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    if (!type.createComponent) return nullptr;
    auto c = type.createComponent();
    Component* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
}

GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            cur = cur->parent;
            continue;
        }
        const GameObject* next = nullptr;
        for (const auto& ch : cur->children)
            if (ch->name == part && !ch->destroying) {
                next = ch.get();
                break;
            }
        cur = next;
    }
    return const_cast<GameObject*>(cur);
}

std::string GameObject::Path() const {
    std::string p = name;
    for (const GameObject* g = parent; g; g = g->parent) p = g->name + "/" + p;
    return p;
}

void GameObject::SetSceneRecursive(Scene* s) {
    scene = s;
    for (auto& ch : children) ch->SetSceneRecursive(s);
}

void Destroy(Object* object) { Destroy(object, 0.0f); }

void Destroy(Object* object, float delaySeconds) {
    if (!object || object->IsDestroying()) return;
    Engine::Current().Scenes().QueueDestroy(object, delaySeconds);
}

}  // namespace Platform
