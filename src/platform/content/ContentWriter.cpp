/*
 * Turns a live object and its subtree into JSON by a depth-first walk, with parents written before
 * their children. One save context, tied to the object the save began at, goes down the whole
 * recursion, so a reference held at any depth is written relative to that same object.
 */
#include "platform/content/ContentWriter.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"

namespace Platform {

namespace {

class SubtreeSaveContext final : public SaveContext {
public:
    explicit SubtreeSaveContext(const GameObject& r) : root(r) {}
    // Climbs from `go` towards its scene root, gathering names leaf first, and joins them
    // backwards on meeting `root`, whose own name is left out. With root Car, the object
    // Car/Body/Wheel gathers Wheel, Body and gives "Body/Wheel". Null gives an empty string.
    std::string PathOf(const GameObject* go) const override {
        if (!go) return {};
        std::vector<const std::string*> names;
        for (const GameObject* g = go; g; g = g->GetParent()) {
            if (g == &root) {
                if (names.empty()) return ".";
                std::string path;
                for (auto it = names.rbegin(); it != names.rend(); ++it) path += (path.empty() ? "" : "/") + **it;
                return path;
            }
            names.push_back(&g->GetName());
        }
        // The climb passed the top without meeting `root`, so the object lies outside the subtree
        // and the gathered names are dropped.
        return go->Path();
    }
    std::string AssetName(const DataAsset* asset) const override { return asset ? asset->GetName() : std::string(); }

private:
    const GameObject& root;
};

Json SaveTree(const GameObject& go, const SaveContext& ctx) {
    Json j = Json::object();
    j["name"] = go.GetName();
    j["active"] = go.IsActiveSelf();
    const std::string& layerName = Layers::LayerToName(go.GetLayer());
    // A layer without a name is written as its number, so the object's layer is still recorded.
    j["layer"] = layerName.empty() ? Json(go.GetLayer()) : Json(layerName);
    j["tag"] = go.GetTag();
    const Transform* t = go.GetTransform();
    FieldTraits<Vector3>::Save(t->GetLocalPosition(), j["position"], ctx);
    FieldTraits<Quaternion>::Save(t->GetLocalRotation(), j["rotation"], ctx);
    FieldTraits<Vector3>::Save(t->GetLocalScale(), j["scale"], ctx);
    Json components = Json::array();
    for (const auto& c : go.Components()) {
        const TypeInfo* type = c->GetTypeInfo();
        // The transform is written above; unregistered types cannot be written at all.
        if (!type || c->IsDestroying()) continue;
        Json cj = Json::object();
        cj["type"] = type->name;
        cj["enabled"] = c->IsEnabled();
        SaveFields(*type, AsReflected(*type, c.get()), cj["fields"], ctx);
        components.push_back(std::move(cj));
    }
    j["components"] = std::move(components);
    Json children = Json::array();
    // A child being destroyed is left out with everything below it.
    for (size_t i = 0; i < go.ChildCount(); ++i)
        if (!go.GetChild(i)->IsDestroying()) children.push_back(SaveTree(*go.GetChild(i), ctx));
    j["children"] = std::move(children);
    return j;
}

}  // namespace

Json SaveObject(const GameObject& go) {
    SubtreeSaveContext ctx(go);
    return SaveTree(go, ctx);
}

}  // namespace Platform
