#pragma once
// Internal to the content loader: reads one file (scene, template, asset or project) and is the
// LoadContext its fields are read through.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/TypeRegistry.h"

namespace Platform {

class Component;
class ContentDatabase;
class GameObject;

// Adds one to a count for as long as it lives: how deep the loader is in objects or files.
class ScopedCount {
public:
    explicit ScopedCount(int& n) : count(n) { ++count; }
    ~ScopedCount() { --count; }
    ScopedCount(const ScopedCount&) = delete;
    ScopedCount& operator=(const ScopedCount&) = delete;

private:
    int& count;
};

class ContentReader final : public LoadContext {
public:
    enum class FileKind { Scene, Template, Asset, Project };
    using Json = nlohmann::json;
    // The deepest object hierarchy a file may build, template copies included. The engine walks
    // hierarchies recursively; our levels nest half a dozen deep.
    static constexpr int MaxHierarchyDepth = 100;

    ContentReader(ContentDatabase& db, std::string displayFile, FileKind kind);
    ~ContentReader() override;

    // LoadContext
    void Error(std::string_view message) override;
    GameObject* ResolvePath(std::string_view path) override;
    DataAsset* ResolveAsset(std::string_view name, std::type_index type) override;
    GameObject* ResolveTemplate(std::string_view path) override;
    TemplateSource* Templates() override;
    void PushField(std::string_view name) override { location.fields.emplace_back(name); }
    void PopField() override {
        if (!location.fields.empty()) location.fields.pop_back();
    }

    // First pass: builds an object (or a template instance) and its subtree, dormant, under
    // `parent` or as a new root. Fields are only noted. None when nothing could be built.
    GameObject* BuildObject(const Json& j, GameObject* parent, const std::string& defaultName = "GameObject");
    // Second pass: reads every noted field, in file order, with the whole tree in place.
    void ReadFields();
    std::vector<std::unique_ptr<GameObject>> TakeRoots() { return std::move(roots); }

    // Where errors are reported when no object is being read (project and asset files).
    void SetLocation(std::string objectPath, std::string component = {});
    int ErrorCount() const { return errorCount; }
    // "expected one of a, b, c, found an unknown key" for every key of `j` not in `allowed`.
    void CheckKeys(const Json& j, std::initializer_list<std::string_view> allowed);

private:
    struct Location {
        const GameObject* object = nullptr;
        std::string objectPath;  // when there is no object (yet)
        std::string component;
        std::vector<std::string> fields;
    };
    class Scope;
    struct PendingFields {
        GameObject* object;
        Component* component;
        std::string label;
        const Json* fields;
    };

    GameObject* BuildInstance(const Json& j, GameObject* parent);
    GameObject* Attach(std::unique_ptr<GameObject> go, GameObject* parent);
    void ReadCommon(GameObject* go, const Json& j);
    void ReadComponents(GameObject* go, const Json& list, std::string_view keyName = "components");
    void ReadChildren(GameObject* go, const Json& list);
    void ReadOverrides(GameObject* instance, const Json& list);
    Component* FindComponent(GameObject* go, const Json& type, const Json* index);
    std::string Where() const;

    ContentDatabase& db;
    std::string file;
    FileKind kind;
    Location location;
    int errorCount = 0;
    int depth = 0;  // of the object being built; its file's roots are at 1
    std::vector<std::unique_ptr<GameObject>> roots;
    std::vector<PendingFields> pending;
};

}  // namespace Platform
