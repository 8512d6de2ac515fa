/*
 * Loads a game's JSON content from a root folder: project settings, scenes, templates and data
 * assets. ReadJson turns a file into a document, and a ContentReader then checks it and builds
 * objects while tracking the place for its messages. Templates and assets are cached by name,
 * failures included, and enter the cache before their fields are read, so references back to them
 * can resolve. With an engine running, LoadProject also installs the scene builder through which
 * the scene manager comes back here for its scenes.
 */
#include "platform/content/ContentDatabase.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/content/ContentReader.h"
#include "platform/core/DataAsset.h"
#include "platform/core/GameObject.h"
#include "platform/core/Instantiate.h"
#include "platform/core/JsonNesting.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"

namespace Platform {

namespace fs = std::filesystem;
using Kind = ContentReader::FileKind;

namespace {

// More files than this, each loaded while reading the one before, are refused.
constexpr int MaxNestedLoads = ContentReader::MaxHierarchyDepth;

std::string TooDeep() {
    return "it is reached through more than " + std::to_string(MaxNestedLoads) +
           " templates and assets, each loading the next";
}

// "templates/Car1", whether written "templates/Car1.json" or "./templates/Car1".
std::string TemplateKey(std::string_view path) {
    while (path.starts_with("./")) path.remove_prefix(2);
    while (path.starts_with("/")) path.remove_prefix(1);
    // FindTemplate adds the ending back when it reads the file. Only the start and the end of the
    // path are tidied, so a "./" in the middle makes a separate key.
    if (path.ends_with(".json")) path.remove_suffix(5);
    return std::string(path);
}

// The part after the last slash, or the whole key if it has none: "templates/Car1" gives "Car1".
std::string StemOf(std::string_view key) {
    size_t slash = key.find_last_of('/');
    return std::string(slash == std::string_view::npos ? key : key.substr(slash + 1));
}

// A layer in the project file: its name, or its number.
int LayerOf(const Json& v) {
    // The range is checked on the 64-bit value before it is narrowed to int, so a huge number
    // cannot wrap round into a valid layer. A number out of range gives -1, as does a value that
    // is neither number nor string; LoadProject reports any negative result.
    if (v.is_number_integer()) {
        const std::optional<std::int64_t> layer = WholeNumber(v);
        return layer && *layer >= 0 && *layer < Layers::Count ? static_cast<int>(*layer) : -1;
    }
    if (v.is_string()) return Layers::NameToLayer(v.get<std::string>());
    return -1;
}

// For messages. An unregistered type falls back on the name the C++ runtime gives it, which may be
// hard to read.
std::string TypeNameOf(std::type_index type) {
    const TypeInfo* t = TypeRegistry::Get().Find(type);
    return t ? t->name : std::string(type.name());
}

bool AssetIs(DataAsset* asset, std::type_index type) {
    // A request for the base type accepts any asset, so it needs no look at the registry.
    if (type == typeid(DataAsset)) return true;
    const TypeInfo* t = TypeRegistry::Get().Find(type);
    // An unregistered type cannot be checked here; the caller's cast decides.
    return !t || !t->fromAsset || t->fromAsset(asset) != nullptr;
}

}  // namespace

// The label stands in for the full root path in messages: "data/content/" gives "content". A
// trailing slash leaves an empty file name, hence the step to the parent. A root such as "." has
// no name of its own and is shown as written.
ContentDatabase::ContentDatabase(std::string rootDir) : root(std::move(rootDir)) {
    fs::path p = fs::path(root).lexically_normal();
    if (p.filename().empty()) p = p.parent_path();
    rootLabel = p.filename().string();
    if (rootLabel.empty() || rootLabel == ".") rootLabel = root;
}

ContentDatabase::~ContentDatabase() = default;

// Logs before storing, because the line is moved into the list.
void ContentDatabase::Report(std::string line) {
    Log(line);
    errors.push_back(std::move(line));
}

std::string ContentDatabase::DisplayPath(std::string_view relative) const {
    if (fs::path(relative).is_absolute()) return std::string(relative);
    return rootLabel + "/" + std::string(relative);
}

// A missing file is only described in `why`, and the caller decides whether and how to report it.
// Invalid JSON is reported here with its details, while `why` gets a short form that fits inside
// another message.
ContentDatabase::ReadResult ContentDatabase::ReadJson(const std::string& relative, Json& out, std::string& why) {
    fs::path p = fs::path(relative).is_absolute() ? fs::path(relative) : fs::path(root) / relative;
    std::error_code ec;
    std::ifstream in;
    // Checked first because opening a folder as a stream succeeds on some platforms. The
    // error_code overload returns false on a failed lookup instead of throwing.
    if (fs::is_regular_file(p, ec)) in.open(p, std::ios::binary);
    if (!in.is_open()) {
        why = DisplayPath(relative) + " is missing";
        return ReadResult::Missing;
    }
    std::stringstream text;
    text << in.rdbuf();
    const std::string content = text.str();
    // The library writes and copies documents recursively: deep nesting is refused before parsing.
    if (std::string deep = CheckJsonNesting(content); !deep.empty()) {
        Report(DisplayPath(relative) + ": expected valid JSON, found " + deep);
        why = DisplayPath(relative) + " is not valid JSON";
        return ReadResult::Invalid;
    }
    try {
        out = Json::parse(content, nullptr, true, /*ignore_comments=*/true);
    } catch (const Json::exception& e) {
        // Drop the library's "[json.exception.parse_error.101] " prefix; keep line and column.
        // Not only syntax: a number beyond the double range is refused as well.
        std::string msg = e.what();
        if (size_t close = msg.find("] "); msg.starts_with("[") && close != std::string::npos) msg = msg.substr(close + 2);
        // A syntax error's text begins with "parse error", so the article makes the line read
        // "found a parse error"; other messages are appended without it.
        const bool syntax = dynamic_cast<const Json::parse_error*>(&e) != nullptr;
        Report(DisplayPath(relative) + ": expected valid JSON, found " + (syntax ? "a " : "") + msg);
        why = DisplayPath(relative) + " is not valid JSON";
        out = Json();
        return ReadResult::Invalid;
    }
    return ReadResult::Ok;
}

// ----- project settings

bool ContentDatabase::LoadProject(std::string_view fileName) {
    std::string file(fileName);
    Json doc;
    std::string why;
    ReadResult read = ReadJson(file, doc, why);
    if (read == ReadResult::Missing) Report(why);
    // False means that the file could not be read as JSON. A wrong setting inside a readable file
    // is reported and skipped, and the result is still true.
    if (read != ReadResult::Ok) return false;
    ContentReader r(*this, DisplayPath(file), Kind::Project);
    if (!doc.is_object()) {
        r.Error("expected an object of project settings, found " + JsonKind(doc));
        return true;
    }
    r.CheckKeys(doc, {"layers", "tags", "scenes", "collisions", "physics"});
    if (auto layers = doc.find("layers"); layers != doc.end()) {
        // Each PushField needs its PopField on every path through the block; otherwise later
        // messages would name the wrong place.
        r.PushField("layers");
        if (!layers->is_object()) r.Error("expected an object of layer numbers to names, found " + JsonKind(*layers));
        else
            for (auto it = layers->begin(); it != layers->end(); ++it) {
                r.PushField(it.key());
                int layer = -1;
                const std::string& k = it.key();
                // The number must take up the whole key: from_chars reads 12 from "12a" and
                // reports success, so the end pointer is compared as well.
                auto [end, ec] = std::from_chars(k.data(), k.data() + k.size(), layer);
                if (ec != std::errc() || end != k.data() + k.size() || layer < 0 || layer >= Layers::Count)
                    r.Error("expected a layer number 0..31 as the key, found \"" + k + "\"");
                else if (!it.value().is_string())
                    r.Error("expected a layer name, found " + JsonKind(it.value()));
                else
                    Layers::SetName(layer, it.value().get<std::string>());
                r.PopField();
            }
        r.PopField();
    }
    if (auto tags = doc.find("tags"); tags != doc.end()) {
        r.PushField("tags");
        if (!tags->is_array()) r.Error("expected a list of tag names, found " + JsonKind(*tags));
        else
            for (size_t i = 0; i < tags->size(); ++i) {
                const Json& t = (*tags)[i];
                if (t.is_string() && !t.get<std::string>().empty()) {
                    Tags::Define(t.get<std::string>());
                    continue;
                }
                r.PushField("[" + std::to_string(i) + "]");
                r.Error("expected a tag name, found " + JsonKind(t));
                r.PopField();
            }
        r.PopField();
    }
    if (auto scenes = doc.find("scenes"); scenes != doc.end()) {
        r.PushField("scenes");
        if (!scenes->is_object()) r.Error("expected an object of scene names to paths, found " + JsonKind(*scenes));
        else
            for (auto it = scenes->begin(); it != scenes->end(); ++it) {
                if (it.value().is_string()) {
                    // Scenes add to those of an earlier project file, and for the same name the
                    // later path wins. Collisions and physics below start afresh when the file has
                    // them. Without an engine the path is just stored here.
                    sceneFiles[it.key()] = it.value().get<std::string>();
                    if (Engine::HasCurrent())
                        Engine::Current().Scenes().RegisterScene(it.key(), it.value().get<std::string>());
                    continue;
                }
                r.PushField(it.key());
                r.Error("expected a scene file path, found " + JsonKind(it.value()));
                r.PopField();
            }
        r.PopField();
    }
    if (auto rows = doc.find("collisions"); rows != doc.end()) {
        r.PushField("collisions");
        collisions.clear();
        if (!rows->is_array()) r.Error("expected a list of [layer, layer, collides], found " + JsonKind(*rows));
        else
            for (size_t i = 0; i < rows->size(); ++i) {
                const Json& row = (*rows)[i];
                r.PushField("[" + std::to_string(i) + "]");
                // The size test has to come before row[2], since indexing a const JSON array past
                // its end is undefined.
                if (!row.is_array() || row.size() != 3 || !row[2].is_boolean()) {
                    r.Error("expected [layer, layer, true|false], found " + JsonKind(row) +
                            (row.is_array() ? " of " + std::to_string(row.size()) : std::string()));
                } else {
                    int a = LayerOf(row[0]);
                    int b = LayerOf(row[1]);
                    if (a < 0 || b < 0)
                        r.Error("expected a defined layer name or number, found " + JsonKind(a < 0 ? row[0] : row[1]));
                    else
                        collisions.push_back(LayerPair{a, b, row[2].get<bool>()});
                }
                r.PopField();
            }
        r.PopField();
    }
    if (auto settings = doc.find("physics"); settings != doc.end()) {
        r.PushField("physics");
        // Starting from the defaults means that a setting left out or refused falls back to its
        // default, not to a value from an earlier load.
        physics = PhysicsOptions{};
        if (!settings->is_object()) {
            r.Error("expected an object of physics settings, found " + JsonKind(*settings));
        } else {
            r.CheckKeys(*settings,
                        {"solverIterations", "refreshStandingBounds", "directSphereBox", "exactRays", "overlapOnlyTriggers"});
            if (auto it = settings->find("solverIterations"); it != settings->end()) {
                r.PushField("solverIterations");
                // The range is tested as long long before the value is read as int; 4294967297
                // could otherwise be cut down to 1 and pass. A number written as 4.0 is not an
                // integer to the library and is refused.
                if (it->is_number_integer() && it->get<long long>() >= 1 && it->get<long long>() <= 100)
                    physics.solverIterations = it->get<int>();
                else
                    r.Error("expected an int from 1 to 100, found " + JsonKind(*it));
                r.PopField();
            }
            // A missing key leaves `out` as it is, and so does a value of the wrong kind, which is
            // also reported.
            auto flag = [&](const char* key, bool& out) {
                auto it = settings->find(key);
                if (it == settings->end()) return;
                r.PushField(key);
                if (it->is_boolean()) out = it->get<bool>();
                else r.Error("expected true or false, found " + JsonKind(*it));
                r.PopField();
            };
            flag("refreshStandingBounds", physics.refreshStandingBounds);
            flag("directSphereBox", physics.directSphereBox);
            flag("exactRays", physics.exactRays);
            flag("overlapOnlyTriggers", physics.overlapOnlyTriggers);
        }
        r.PopField();
    }
    // Settings can be loaded with no engine running; they are kept, but no scene builder is
    // installed then.
    if (Engine::HasCurrent()) InstallSceneBuilder();
    return true;
}

bool ContentDatabase::LayersCollide(int a, int b) const {
    // Searched from the end so that a later row overrides an earlier one, in whichever order the
    // two layers are written: after [1, 2, false] and [2, 1, true], layers 1 and 2 collide. A pair
    // that no row names collides.
    for (auto it = collisions.rbegin(); it != collisions.rend(); ++it)
        if ((it->a == a && it->b == b) || (it->a == b && it->b == a)) return it->collides;
    return true;
}

// ----- scenes

void ContentDatabase::InstallSceneBuilder() {
    // The callback may still be held by the scene manager when this database is gone. It therefore
    // carries a weak token and tests it before it touches `this`; capturing `alive` itself would
    // keep the token from ever expiring.
    std::weak_ptr<int> token = alive;
    Engine::Current().Scenes().SetSceneBuilder([this, token](Scene& scene, const std::string& path) {
        if (token.expired()) {
            Log("Scene " + path + " cannot be built: its content database is gone");
            return false;
        }
        return BuildScene(scene, path);
    });
}

bool ContentDatabase::BuildScene(Scene& scene, const std::string& path) {
    std::vector<std::unique_ptr<GameObject>> roots;
    // Returns before anything is added, so a file that cannot be read leaves the scene as it was.
    if (!ReadSceneObjects(path, roots)) return false;
    std::vector<GameObject*> added;
    // The roots all join the scene before the first is activated, so code that runs on activation
    // can find the objects of the other roots.
    for (auto& root : roots) added.push_back(Hierarchy::AddRoot(scene, std::move(root), false));
    for (GameObject* go : added) Hierarchy::Activate(go);
    return true;
}

bool ContentDatabase::ReadSceneObjects(const std::string& path, std::vector<std::unique_ptr<GameObject>>& roots) {
    Json doc;
    std::string why;
    ReadResult read = ReadJson(path, doc, why);
    if (read == ReadResult::Missing) Report(why);
    if (read != ReadResult::Ok) return false;
    ContentReader r(*this, DisplayPath(path), Kind::Scene);
    // A readable document of the wrong shape is reported and gives an empty scene; the build
    // itself still counts as done.
    if (!doc.is_object()) {
        r.Error("expected {\"name\": ..., \"objects\": [...]}, found " + JsonKind(doc));
        return true;
    }
    r.CheckKeys(doc, {"name", "objects"});
    if (auto objects = doc.find("objects"); objects != doc.end()) {
        r.PushField("objects");
        if (!objects->is_array()) {
            r.Error("expected a list of objects, found " + JsonKind(*objects));
        } else {
            for (size_t i = 0; i < objects->size(); ++i) {
                r.PushField("[" + std::to_string(i) + "]");
                r.BuildObject((*objects)[i], nullptr);
                r.PopField();
            }
        }
        r.PopField();
    }
    // Every object exists before any field is read (references may point forward), and every
    // field is read before anything wakes.
    r.ReadFields();
    // The caller now owns the objects, which belong to no scene until BuildScene adds them.
    roots = r.TakeRoots();
    return true;
}

// ----- templates

void ContentDatabase::ForgetStaleTemplates() {
    // Templates live in one engine's store; a new engine (each test has its own) starts afresh.
    const Engine* engine = &Engine::Current();
    // A change of either address empties the cache. Failed entries go too, so their files are
    // tried again under the new engine. Data assets are not tied to an engine and stay.
    const Scene* store = &Engine::Current().Scenes().Templates();
    if (engine == templatesEngine && store == templatesStore) return;
    templates.clear();
    templatesEngine = engine;
    templatesStore = store;
}

GameObject* ContentDatabase::FindTemplate(std::string_view path, bool forInstance, std::string& why) {
    // Has to come before ForgetStaleTemplates, which asks for the current engine.
    if (!Engine::HasCurrent()) {
        why = "no engine is running";
        return nullptr;
    }
    ForgetStaleTemplates();
    std::string key = TemplateKey(path);
    if (key.empty()) {
        why = "the path is empty";
        return nullptr;
    }
    Scene& store = Engine::Current().Scenes().Templates();
    // A cached entry is failed, loading or finished. A failed one repeats its first reason without
    // reading the file again.
    if (auto it = templates.find(key); it != templates.end()) {
        TemplateEntry& e = it->second;
        if (e.failed) {
            why = e.why;
            return nullptr;
        }
        // During loading the root is null until BuildObject has returned, and set while the fields
        // are read. In the first stage any request for the same template is refused; in the
        // second, only a request for an instance.
        GameObject* g = e.root.Get();
        // A template may name itself in a template field, but may not contain itself.
        if (e.loading && (forInstance || !g)) {
            why = "it contains an instance of itself";
            return nullptr;
        }
        // A finished template must still sit in the store. One that is loading has not been added
        // yet, so the scene test is skipped for it.
        if (g && (e.loading || g->GetScene() == &store)) return g;
        templates.erase(it);  // destroyed since: read it again
    }
    // Templates and assets share this counter, so a chain that switches between the two is limited
    // as well. The refusal is not cached: the same template can still load later through a shorter
    // chain.
    if (nestedLoads >= MaxNestedLoads) {
        why = TooDeep();
        return nullptr;
    }
    ScopedCount nested(nestedLoads);
    TemplateEntry& entry = templates[key];  // map nodes stay put while nested templates load
    entry.loading = true;
    std::string rel = key + ".json";
    Json doc;
    // Records the failure in the entry; clearing `loading` keeps a later request from being told
    // that the template contains itself.
    if (ReadJson(rel, doc, why) != ReadResult::Ok) {
        entry.loading = false;
        entry.failed = true;
        entry.why = why;
        return nullptr;
    }
    ContentReader r(*this, DisplayPath(rel), Kind::Template);
    // The file may hold the object directly or wrapped as {"object": {...}}. Both arms are
    // lvalues, so `object` refers into `doc` without a copy, and comparing addresses tells which
    // form was found. The outer keys are checked for the wrapped form alone.
    const Json& object = doc.is_object() && doc.contains("object") ? doc["object"] : doc;
    if (&object != &doc) r.CheckKeys(doc, {"object"});
    GameObject* root = r.BuildObject(object, nullptr, StemOf(key));
    if (!root) {
        entry.loading = false;
        entry.failed = true;
        entry.why = DisplayPath(rel) + " holds no object that could be built";
        why = entry.why;
        return nullptr;
    }
    // Set before ReadFields so that a field naming this very template gets its root.
    entry.root = root;
    r.ReadFields();
    auto roots = r.TakeRoots();
    // Moving the pointer passes on ownership and leaves the object where it is, so `root` stays
    // valid. No Activate follows, unlike in BuildScene.
    Hierarchy::AddRoot(store, std::move(roots.front()), false);
    entry.loading = false;
    return root;
}

// Hands out the shared template itself, not a copy. When called while that template's own fields
// are being read, it returns the root before it is complete.
GameObject* ContentDatabase::GetTemplate(std::string_view path) {
    std::string why;
    GameObject* t = FindTemplate(path, false, why);
    if (!t) Report("template \"" + std::string(path) + "\": expected a template file, found none (" + why + ")");
    return t;
}

// ----- data assets

DataAsset* ContentDatabase::FindAsset(std::string_view name, std::type_index type, std::string& why) {
    // The file is read on the first request, and later ones use the entry. The type is compared
    // afterwards, so a request for the wrong type fails without spoiling the cached asset for
    // others.
    auto it = assets.find(name);
    if (it == assets.end()) {
        if (nestedLoads >= MaxNestedLoads) {
            why = TooDeep();
            return nullptr;
        }
        ScopedCount nested(nestedLoads);
        std::string key(name);
        std::string rel = "assets/" + key + ".json";
        Json doc;
        // The empty name is tested first, so no file called "assets/.json" is looked for. The
        // entry made here has a reason but no asset, which marks the failure for later requests.
        if (name.empty() || ReadJson(rel, doc, why) != ReadResult::Ok) {
            if (name.empty()) why = "the name is empty";
            assets[key].why = why;
            return nullptr;
        }
        ContentReader r(*this, DisplayPath(rel), Kind::Asset);
        r.SetLocation(key);
        // The checks below leave this null instead of returning, so PopField still runs and a
        // single test handles the different failures.
        const TypeInfo* ti = nullptr;
        if (!doc.is_object()) {
            r.Error("expected {\"type\": ..., \"fields\": {...}}, found " + JsonKind(doc));
        } else {
            r.CheckKeys(doc, {"type", "fields"});
            r.PushField("type");
            auto t = doc.find("type");
            if (t == doc.end() || !t->is_string()) {
                r.Error("expected an asset type name, found " + (t == doc.end() ? std::string("none") : JsonKind(*t)));
            } else {
                ti = TypeRegistry::Get().FindByName(t->get<std::string>());
                if (!ti || ti->kind != TypeKind::Asset || !ti->createAsset) {
                    r.Error("expected a registered data asset type, found " +
                            std::string(ti ? "the non-asset type " : "unknown type ") + t->dump());
                    ti = nullptr;
                }
            }
            r.PopField();
        }
        if (!ti) {
            assets[key].why = DisplayPath(rel) + " is not a readable asset";
            why = assets[key].why;
            return nullptr;
        }
        auto made = ti->createAsset();
        made->SetName(key);
        // Stays valid after the move below, which hands the asset to the map without relocating
        // it.
        DataAsset* raw = made.get();
        // Kept before its fields are read, so assets that name each other find one another.
        assets[key].asset = std::move(made);
        if (auto f = doc.find("fields"); f != doc.end()) {
            // "type" is known to be a string here, because `ti` was found through it.
            r.SetLocation(key, doc["type"].get<std::string>());
            LoadFields(*ti, ti->fromAsset(raw), *f, r);
        }
        // `it` still holds the miss from before the load, so the new entry has to be looked up.
        it = assets.find(name);
    }
    DataAsset* a = it->second.asset.get();
    if (!a) {
        why = it->second.why;
        return nullptr;
    }
    if (!AssetIs(a, type)) {
        // typeid on a reference to a polymorphic object gives the type it was created as, so the
        // message can name the asset's real type.
        const DataAsset& held = *a;
        const TypeInfo* actual = TypeRegistry::Get().Find(typeid(held));
        why = "\"" + std::string(name) + "\" is a " + (actual ? actual->name : std::string("data asset")) +
              ", not a " + TypeNameOf(type);
        return nullptr;
    }
    return a;
}

// FindAsset just fills `why`, so the report is made here, and again on each failed request, even
// when the failure itself was cached.
DataAsset* ContentDatabase::GetAsset(std::string_view name, std::type_index type) {
    std::string why;
    DataAsset* a = FindAsset(name, type, why);
    if (!a) Report("asset \"" + std::string(name) + "\": expected a data asset, found none (" + why + ")");
    return a;
}

// Takes ownership and replaces what the name held. An asset already there is destroyed, so
// pointers handed out for it must no longer be used. The name is given to the asset before it is
// moved into the map key. After a failed load of the same name, the new asset takes over and the
// old reason is cleared.
DataAsset* ContentDatabase::AddAsset(std::string name, std::unique_ptr<DataAsset> asset) {
    if (!asset) return nullptr;
    asset->SetName(name);
    DataAsset* raw = asset.get();
    auto& slot = assets[std::move(name)];
    slot.asset = std::move(asset);
    slot.why.clear();
    return raw;
}

}  // namespace Platform
