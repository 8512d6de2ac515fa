#pragma once
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/DataAsset.h"
#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/physics/PhysicsWorld.h"

namespace Platform {

class DataAsset;
class GameObject;
class Scene;

// One row of the project's collision table: whether objects on layers a and b collide.
struct LayerPair {
    int a = 0;
    int b = 0;
    bool collides = true;
};

// The game's authored content under one root directory: the project settings, scenes, object
// templates and data assets, all JSON, read through the reflection tables. Errors name the file,
// the object path and the field; loading goes on with whatever is valid.
//
// The game adds one as an engine system (so code can reach it with Engine::GetSystem); tests make
// their own on a temporary root.
class ContentDatabase final : public EngineSystem, public TemplateSource {
public:
    explicit ContentDatabase(std::string rootDir);
    ~ContentDatabase() override;
    ContentDatabase(const ContentDatabase&) = delete;
    ContentDatabase& operator=(const ContentDatabase&) = delete;

    const std::string& Root() const { return root; }

    // Layers, tags, scenes and the collision table from the project file; installs the scene
    // builder into the current engine. False when the file is missing or not JSON.
    bool LoadProject(std::string_view file = "project.json");
    // Lets the current engine's SceneManager load scene files through this database.
    void InstallSceneBuilder();
    // Fills a fresh scene from a file (relative to the root): builds every object, reads every
    // field, then activates the roots in order. False only when the file is missing or not JSON.
    bool BuildScene(Scene& scene, const std::string& path);
    // The same reading without a scene: every object built and every field read into dormant
    // roots that nothing wakes (content checks look at them). False only when the file is
    // missing or not JSON.
    bool ReadSceneObjects(const std::string& path, std::vector<std::unique_ptr<GameObject>>& roots);

    // A data asset by name ("assets/<name>.json"), loaded on first use and kept for the run.
    // None when missing, broken or not of the asked type (typeid(DataAsset) accepts any).
    DataAsset* GetAsset(std::string_view name, std::type_index type);
    template <class T>
    T* GetAsset(std::string_view name) {
        return dynamic_cast<T*>(GetAsset(name, typeid(T)));
    }
    // An asset made in code, found by name from then on (tests, generated data).
    DataAsset* AddAsset(std::string name, std::unique_ptr<DataAsset> asset);

    // An object template ("templates/Car1", with or without ".json"), loaded once into the
    // SceneManager's template store as a dormant hierarchy. None when missing or unreadable.
    GameObject* GetTemplate(std::string_view path);

    const std::vector<LayerPair>& Collisions() const { return collisions; }
    // The project's scene names and the files they stand for, as written.
    const std::map<std::string, std::string, std::less<>>& SceneFiles() const { return sceneFiles; }
    // The project's "physics" settings; the defaults where none are given.
    const PhysicsOptions& Physics() const { return physics; }
    // The collision table's answer for two layers: the last row naming the pair, else true.
    bool LayersCollide(int a, int b) const;

    // Every content error so far, oldest first (each is also logged).
    const std::vector<std::string>& Errors() const { return errors; }
    void ClearErrors() { errors.clear(); }

    // Internal, for the readers.
    void Report(std::string line);
    std::string DisplayPath(std::string_view relative) const;
    // why: set to the reason when none is returned.
    DataAsset* FindAsset(std::string_view name, std::type_index type, std::string& why);
    GameObject* FindTemplate(std::string_view path, bool forInstance, std::string& why);
    // For references read now and resolved when first used (DeferredTemplateRef).
    GameObject* LoadTemplate(std::string_view path, std::string& why) override { return FindTemplate(path, false, why); }
    enum class ReadResult { Ok, Missing, Invalid };
    // The file as JSON. A parse error is reported here (file, line, column); `why` says what
    // went wrong for the caller's own message.
    ReadResult ReadJson(const std::string& relative, nlohmann::json& out, std::string& why);

private:
    struct TemplateEntry {
        Ref<GameObject> root;
        bool loading = false;  // fields still being read
        bool failed = false;
        std::string why;
    };
    struct AssetEntry {
        std::unique_ptr<DataAsset> asset;
        std::string why;  // set when loading failed
    };
    void ForgetStaleTemplates();

    std::string root;
    std::string rootLabel;  // how errors name the root: its directory name ("content")
    std::vector<LayerPair> collisions;
    std::map<std::string, std::string, std::less<>> sceneFiles;
    PhysicsOptions physics;
    std::vector<std::string> errors;
    std::map<std::string, AssetEntry, std::less<>> assets;
    std::map<std::string, TemplateEntry, std::less<>> templates;
    const Engine* templatesEngine = nullptr;
    const Scene* templatesStore = nullptr;
    // Templates and assets being read, each having asked for the next: a chain of files without
    // end must not exhaust the stack.
    int nestedLoads = 0;
    // Lets an installed scene builder notice that this database is gone.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};

}  // namespace Platform
