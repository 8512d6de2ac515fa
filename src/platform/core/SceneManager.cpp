/*
 * Owns the loaded scenes and drives their components: it loads and unloads scenes, calls Start and
 * the per-frame hooks, and destroys objects. Running components sit in one list per hook; removal
 * leaves a null in place, and Compact closes the gaps once no walk is in progress. Queued work
 * waits in destroyQueue for FlushDestroyed and in pending for ProgressAsync. Whole objects and
 * scenes go through DestroyTrees, which runs their hooks before they are freed. Changes to the
 * trees call NoteStructureChange, on which the memo in FindGameObject relies.
 */
#include "platform/core/SceneManager.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace Platform {

SceneManager::SceneManager() : templates(std::make_unique<Scene>("(templates)", "", false)) {
    // Room for a level's running components and its starts, taken once: an object switched on in
    // the middle of a race (a parked car's copy) joins the lists without allocating.
    for (auto& list : hookLists) list.reserve(1024);
    pendingStart.reserve(256);
    // FindGameObject assigns into these strings, so names of up to 64 characters are stored
    // without allocating.
    for (auto& l : nameLookups) l.name.reserve(64);
}

SceneManager::~SceneManager() = default;

// Names are unique here: registering one again replaces its path. Several names may share a path.
void SceneManager::RegisterScene(std::string name, std::string path) {
    for (auto& e : registry)
        if (e.first == name) {
            e.second = std::move(path);
            return;
        }
    registry.emplace_back(std::move(name), std::move(path));
}

// The result points into the registry and may dangle after the next RegisterScene, so copy it
// before running hooks.
const std::string* SceneManager::PathOf(std::string_view nameOrPath) const {
    for (const auto& e : registry)
        if (e.first == nameOrPath || e.second == nameOrPath) return &e.second;
    return nullptr;
}

namespace {
// Keeps what lies between the last slash and the last dot: "levels/city.day.json" gives
// "city.day". Without a dot the whole file part is kept.
std::string NameFromPath(std::string_view path) {
    size_t slash = path.find_last_of('/');
    std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    size_t dot = file.find_last_of('.');
    return std::string(dot == std::string_view::npos ? file : file.substr(0, dot));
}
}  // namespace

Scene* SceneManager::CreateScene(std::string name) {
    auto s = std::make_unique<Scene>(std::move(name), "", true);
    s->loaded = true;
    s->handle = nextHandle++;
    Scene* raw = s.get();
    scenes.push_back(std::move(s));
    // A created scene becomes active only when there is no active one.
    if (!active) active = raw;
    GameObject::NoteStructureChange();
    return raw;
}

Scene* SceneManager::LoadScene(std::string_view nameOrPath, LoadSceneMode mode) {
    const std::string* registered = PathOf(nameOrPath);
    // An unregistered content path may be loaded directly; a bare name must be registered.
    bool looksLikePath = nameOrPath.find('/') != std::string_view::npos || nameOrPath.ends_with(".json");
    if (!registered && !looksLikePath) {
        Log("Scene '" + std::string(nameOrPath) + "' is not registered");
        return nullptr;
    }
    // Copied because the hooks and the builder run below: they could change the registry, and
    // nameOrPath itself may view text of a scene about to be destroyed.
    const std::string pathCopy = registered ? *registered : std::string(nameOrPath);
    const std::string* path = &pathCopy;
    std::string name;
    // A scene loaded by path still gets its registered name. There is no break, so with several
    // names for one path the last one registered wins.
    for (const auto& e : registry)
        if (e.second == *path) name = e.first;
    // The old scenes go before the new one is built, so a Single load that fails in the builder
    // does not bring them back.
    if (mode == LoadSceneMode::Single) {
        while (!scenes.empty()) DestroyScene(scenes.back().get());
        active = nullptr;
    }
    auto scene = std::make_unique<Scene>(name.empty() ? NameFromPath(*path) : name, *path, true);
    scene->handle = nextHandle++;
    Scene* raw = scene.get();
    // The scene counts as loaded while its objects wake, so lookups from Awake find it.
    raw->loaded = true;
    scenes.push_back(std::move(scene));
    // Set before the builder runs, so objects that wake during the build already see this scene as
    // the active one in a Single load.
    if (!active || mode == LoadSceneMode::Single) active = raw;
    bool ok = builder ? builder(*raw, *path) : true;
    if (!ok) {
        Log("Scene '" + raw->name + "' could not be loaded from " + *path);
        // The builder may have made some objects before failing; this gives them the same end as
        // in an ordinary unload.
        DestroyScene(raw);
        return nullptr;
    }
    GameObject::NoteStructureChange();
    return raw;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view nameOrPath, LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    // Only queued here; the load itself runs in one go inside ProgressAsync.
    pending.push_back(PendingOp{op, std::string(nameOrPath), {}, mode, false, 0});
    ++operationCount;
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(std::string_view nameOrPath) {
    Scene* s = GetSceneByName(nameOrPath);
    if (!s) s = GetSceneByPath(nameOrPath);
    return UnloadSceneAsync(s);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene* scene) {
    auto op = std::make_shared<AsyncOperation>();
    if (!scene) {
        op->done = true;  // nothing to unload: done, not succeeded
        return op;
    }
    // The handle, not the pointer, identifies the scene later, because it may be destroyed before
    // the operation's turn comes.
    pending.push_back(PendingOp{op, scene->path, scene->name, LoadSceneMode::Additive, true, scene->handle});
    ++operationCount;
    return op;
}

void SceneManager::ProgressAsync() {
    // Operations queued during this frame complete at the end of the next one.
    auto ops = std::move(pending);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly before hooks
    // queue new operations into it.
    pending.clear();
    for (auto& p : ops) {
        ++operationCount;
        if (p.unload) {
            Scene* s = nullptr;
            for (auto& sc : scenes)
                if (sc->handle == p.sceneHandle) s = sc.get();
            // If the scene has gone in the meantime, the operation ends as done but not succeeded.
            if (s) {
                UnloadSceneNow(s);
                p.op->succeeded = true;
            }
            p.op->done = true;
        } else {
            Scene* s = LoadScene(p.path, p.mode);
            p.op->scene = s;
            p.op->succeeded = s != nullptr;
            // Set last, so hooks running during the load still see the operation as unfinished.
            p.op->done = true;
        }
    }
}

void SceneManager::UnloadSceneNow(Scene* scene) { DestroyScene(scene); }

void SceneManager::DestroyScene(Scene* scene) {
    auto it = std::find_if(scenes.begin(), scenes.end(), [&](auto& s) { return s.get() == scene; });
    if (it == scenes.end()) return;
    GameObject::NoteStructureChange();
    // Cleared before the hooks run, so SetActiveScene refuses a scene that is on its way out.
    scene->loaded = false;
    DestroyTrees(scene, nullptr);
    // Hooks may have loaded or unloaded scenes meanwhile: find it again before taking it out.
    auto pos = std::find_if(scenes.begin(), scenes.end(), [&](auto& s) { return s.get() == scene; });
    if (pos == scenes.end()) return;
    // Taken out of the list before it is freed, so code running in the objects' destructors no
    // longer finds the scene there.
    auto owned = std::move(*pos);
    scenes.erase(pos);
    GameObject::NoteStructureChange();
    if (active == scene) active = scenes.empty() ? nullptr : scenes.front().get();
    owned.reset();
    Compact();
}

// The one destroy sequence, for the tree of `root` or for every tree of `scene`: the trees are
// switched off first (OnDisable down each, roots in order), then every object, in hierarchy order,
// ends its bindings and its components hear OnDestroy. Hooks may still look around; a scene's roots
// are read again after the switch-off, so objects that OnDisable hooks created in it go too. Freeing
// the objects is the caller's.
void SceneManager::DestroyTrees(Scene* scene, GameObject* root) {
    GameObject::NoteStructureChange();
    auto roots = [&] {
        std::vector<GameObject*> list;
        if (root) list.push_back(root);
        else
            for (auto& r : scene->roots) list.push_back(r.get());
        return list;
    };
    // roots() returns a copy, so OnDisable hooks can add or remove roots without upsetting this
    // loop.
    for (GameObject* r : roots()) {
        r->destroying = true;
        r->RefreshActive();
    }
    // Collected in full before the first OnDestroy, so hooks that change the trees do not disturb
    // a walk in progress.
    std::vector<GameObject*> all;
    for (GameObject* r : roots())
        r->Walk(true, [&](const GameObject& g) {
            all.push_back(const_cast<GameObject*>(&g));
            return true;
        });
    for (GameObject* g : all) {
        g->EndBindings(true);
        for (auto& c : g->components) EndComponent(c.get());
        // Roots were marked before the switch-off; descendants are marked here, each after its own
        // components have ended.
        g->destroying = true;
    }
}

// A component's last steps: no more routines, OnDestroy (only after Awake), out of the start queue.
void SceneManager::EndComponent(Component* c) {
    c->destroying = true;
    c->StopAllRoutines();
    if (c->awoken) c->OnDestroy();
    // Comes after OnDestroy, so a start entry queued by that hook is cleared too and RunStarts
    // never meets a freed component.
    ForgetComponent(c);
}

Scene* SceneManager::GetSceneByName(std::string_view name) const {
    for (auto& s : scenes)
        if (s->name == name) return s.get();
    return nullptr;
}

Scene* SceneManager::GetSceneByPath(std::string_view path) const {
    for (auto& s : scenes)
        if (s->path == path) return s.get();
    return nullptr;
}

bool SceneManager::SetActiveScene(Scene* scene) {
    if (!scene || !scene->loaded) return false;
    active = scene;
    return true;
}

void SceneManager::MoveGameObjectToScene(GameObject* go, Scene* scene) {
    if (!go || !scene || go->scene == scene) return;
    // Only root objects are held in a scene's list, so a child is detached first for the search
    // below to find it.
    if (go->parent) go->transform->SetParent(nullptr, true);
    GameObject::NoteStructureChange();
    auto& from = go->scene->roots;
    for (auto it = from.begin(); it != from.end(); ++it)
        if (it->get() == go) {
            // Ownership is taken before the erase; erasing the entry while it still held the
            // object would destroy it.
            auto owned = std::move(*it);
            from.erase(it);
            go->SetSceneRecursive(scene);
            scene->roots.push_back(std::move(owned));
            break;
        }
    go->RefreshActive();
}

GameObject* SceneManager::FindGameObject(std::string_view name) const {
    const std::uint64_t now = GameObject::StructureStamp();
    // An entry counts only while the structure stamp is unchanged, and misses are remembered as
    // null as well. Code that changes names, parents or activity must therefore call
    // NoteStructureChange, or an outdated pointer could be returned.
    for (const auto& l : nameLookups)
        if (l.at == now && l.name == name) return l.found;
    // The entries are reused in turn, so the one filled longest ago is replaced.
    NameLookup& memo = nameLookups[nextNameLookup];
    nextNameLookup = (nextNameLookup + 1) % NameLookups;
    memo.found = FindGameObjectInTrees(name);
    memo.at = now;
    memo.name.assign(name);
    return memo.found;
}

// The first match in scene order, then root order, wins. Templates are held outside the scenes
// list and are not searched.
GameObject* SceneManager::FindGameObjectInTrees(std::string_view name) const {
    for (const auto& s : scenes)
        for (const auto& root : s->roots) {
            GameObject* found = nullptr;
            root->Walk(false, [&](const GameObject& g) {
                if (g.GetName() == name) found = const_cast<GameObject*>(&g);
                return found == nullptr;
            });
            if (found) return found;
        }
    return nullptr;
}

void SceneManager::AddRunning(Component* c) {
    for (int h = 0; h < 3; ++h) {
        // Bit 0 stands for FixedUpdate, bit 1 for Update and bit 2 for LateUpdate: a value of 6
        // joins lists 1 and 2.
        if (!(c->frameHooks & (1 << h))) continue;
        c->hookSlots[h] = static_cast<int>(hookLists[h].size());
        hookLists[h].push_back(c);
    }
    // The flag keeps a component that is switched off and on again before its Start from being
    // queued twice.
    if (!c->started && !c->startQueued) {
        c->startQueued = true;
        pendingStart.push_back(c);
    }
}

void SceneManager::RemoveRunning(Component* c) {
    for (int h = 0; h < 3; ++h) {
        auto& list = hookLists[h];
        const int slot = c->hookSlots[h];
        if (slot >= 0 && static_cast<size_t>(slot) < list.size() && list[static_cast<size_t>(slot)] == c) {
            // Nulled rather than erased, because a walk may be using the positions. The start
            // entry stays; RunStarts passes over components that are not running.
            list[static_cast<size_t>(slot)] = nullptr;
            hookListDirty[h] = true;
        }
        c->hookSlots[h] = -1;
    }
}

void SceneManager::ForgetComponent(Component* c) {
    // Only a component that is going away needs its start entry removed.
    if (c->startQueued) std::replace(pendingStart.begin(), pendingStart.end(), c, static_cast<Component*>(nullptr));
    c->startQueued = false;
}

void SceneManager::Compact() {
    // Moving entries during a walk would make it skip components; the Run methods call this again
    // when their walk is over.
    if (updateDepth > 0) return;
    for (int h = 0; h < 3; ++h) {
        if (!hookListDirty[h]) continue;
        auto& list = hookLists[h];
        size_t w = 0;
        for (size_t r = 0; r < list.size(); ++r) {
            Component* c = list[r];
            if (!c) continue;
            // The stored position has to follow the move, or RemoveRunning would miss the entry:
            // in A, null, B the last goes from 2 to 1.
            c->hookSlots[h] = static_cast<int>(w);
            list[w++] = c;
        }
        list.resize(w);
        hookListDirty[h] = false;
    }
}

void SceneManager::RunStarts() {
    // Start may enable more components; they start in the same pass.
    for (size_t i = 0; i < pendingStart.size(); ++i) {
        Component* c = pendingStart[i];
        if (!c) continue;
        // Cleared even when the component is skipped, so that enabling it later queues it again.
        c->startQueued = false;
        if (c->started || !c->running) continue;
        // Set before the call, so a component that switches itself off and on in Start is not
        // queued a second time.
        c->started = true;
        c->Start();
    }
    pendingStart.clear();
}

namespace {
template <class F>
void ForRunning(std::vector<Component*>& list, int& depth, F&& f) {
    // A depth above zero holds Compact off, so the list cannot shrink below n during the walk.
    ++depth;
    size_t n = list.size();  // components enabled during the walk run from the next frame
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        // Objects on their way out get no more updates.
        if (c && c->IsActiveAndEnabled() && !c->GetGameObject()->IsDestroying()) f(c);
    }
    --depth;
}
}  // namespace

void SceneManager::RunUpdates() {
    ForRunning(hookLists[1], updateDepth, [](Component* c) {
        // A component enabled after RunStarts gets no update until its Start has run.
        if (c->started) c->Update();
    });
    Compact();
}

void SceneManager::RunFixedUpdates() {
    ForRunning(hookLists[0], updateDepth, [](Component* c) {
        if (c->started) c->FixedUpdate();
    });
    Compact();
}

void SceneManager::RunLateUpdates() {
    ForRunning(hookLists[2], updateDepth, [](Component* c) {
        if (c->started) c->LateUpdate();
    });
    Compact();
}

void SceneManager::QueueDestroy(Object* object, float delay) {
    GameObject::NoteStructureChange();  // what is destroying drops out of lookups at once
    if (delay <= 0) object->destroying = true;
    // Holds the id instead of the pointer, since the object may be gone before its delay is over.
    // The object passed in must not be null.
    destroyQueue.push_back(PendingDestroy{object->Id(), delay});
}

void SceneManager::FlushDestroyed() {
    if (destroyQueue.empty()) return;
    float dt = Engine::Current().GetClock().deltaTime;
    // Ids are gathered first because the hooks below may call QueueDestroy and grow the queue;
    // what they add waits for the next flush.
    std::vector<ObjectId> now;
    for (auto it = destroyQueue.begin(); it != destroyQueue.end();) {
        // A delay of 0.5 with frames of 0.2 leaves 0.3, then 0.1, then less than zero, so the
        // object goes at the third flush.
        it->remaining -= dt;
        Object* o = Engine::Current().Objects().Resolve(it->id);
        if (!o) {
            it = destroyQueue.erase(it);
        } else if (it->remaining <= 0 || o->destroying) {
            now.push_back(it->id);
            it = destroyQueue.erase(it);
        } else {
            ++it;
        }
    }
    if (!now.empty()) GameObject::NoteStructureChange();
    for (ObjectId id : now) {
        Object* o = Engine::Current().Objects().Resolve(id);
        if (!o) continue;  // went with its parent
        o->destroying = true;
        if (auto* go = dynamic_cast<GameObject*>(o)) {
            DestroyTrees(nullptr, go);
            // The owning list is chosen after the hooks have run, as they may have given the
            // object another parent.
            auto& list = go->parent ? go->parent->children : go->scene->roots;
            auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == go; });
            if (it != list.end()) {
                auto owned = std::move(*it);
                list.erase(it);
            }
        } else if (auto* c = dynamic_cast<Component*>(o)) {
            if (dynamic_cast<Transform*>(c)) continue;  // a transform goes with its object only
            GameObject* g = c->gameObject;
            // Switching off comes first: out of the hook lists, routines stopped, OnDisable, and
            // only then OnDestroy through EndComponent.
            if (c->running) {
                c->running = false;
                RemoveRunning(c);
                c->StopAllRoutines();
                c->OnDisable();
            }
            EndComponent(c);
            // Searched for only now, because the hooks may have added or removed components and
            // moved the entries.
            auto it = std::find_if(g->components.begin(), g->components.end(), [&](auto& p) { return p.get() == c; });
            if (it != g->components.end()) {
                auto owned = std::move(*it);
                g->components.erase(it);
            }
        }
    }
    Compact();
}

void SceneManager::QuitAll() {
    for (auto& s : scenes)
        for (auto& root : s->roots)
            root->Walk(true, [](const GameObject& g) {
                // Components that never woke are not told about quitting, just as EndComponent
                // spares them OnDestroy.
                for (auto& c : g.Components())
                    if (c->awoken) c->OnApplicationQuit();
                return true;
            });
}

void SceneManager::DestroyAll() {
    while (!scenes.empty()) DestroyScene(scenes.back().get());
    GameObject::NoteStructureChange();
    templates = std::make_unique<Scene>("(templates)", "", false);
    // Both queues are emptied after the scenes are gone, so whatever the hooks queued on the way
    // is dropped too.
    pending.clear();
    destroyQueue.clear();
}

}  // namespace Platform
