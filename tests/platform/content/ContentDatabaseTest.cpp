/*
 * Writes small JSON projects, scenes, templates and assets into a temporary directory, loads them
 * through ContentDatabase and checks the objects that come out. The types declared at the top
 * describe their fields through Reflect, which is how the loader finds them by name. ContentTest
 * owns the engine and the database; types are registered before anything is read, and the scene
 * builder is installed so that the engine's LoadScene reads JSON. Two tables pair difficult input
 * files with expected error texts and run through one loop, and the closing tests save objects and
 * stack templates on templates.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/content/ContentDatabase.h"
#include "platform/content/ContentWriter.h"
#include "platform/core/Engine.h"
#include "platform/core/Instantiate.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneManager.h"
#include "platform/support/TempDir.h"

using namespace Platform;
namespace fs = std::filesystem;

namespace {

// RegisterTestTypes lists these names again with their numbers, so a value added here has to be
// added there too.
enum class Mode { Slow, Fast, Wild };

// CtMover holds these in a list, so a reference is also tried two levels inside a component, as in
// segments[0].marker.
struct Segment {
    using Reflected = void;
    float distance = 0;
    Ref<GameObject> marker;
    static void Reflect(TypeBuilder<Segment>& t) { t.Field("distance", &Segment::distance).Field("marker", &Segment::marker); }
};

// fallback points to the same type, which lets the tests build assets that name each other and
// long chains of assets.
class CtSettings : public DataAsset {
public:
    float volume = 1;
    AssetRef<CtSettings> fallback;
    TemplateRef prefab;
    std::vector<int> levels;
    static void Reflect(TypeBuilder<CtSettings>& t) {
        t.Field("volume", &CtSettings::volume)
            .Field("fallback", &CtSettings::fallback)
            .Field("prefab", &CtSettings::prefab)
            .Field("levels", &CtSettings::levels);
    }
};

// A second asset type that shares only the base class with CtSettings, used to ask for an asset
// under the wrong type.
class CtOtherAsset : public DataAsset {
public:
    int count = 0;
    static void Reflect(TypeBuilder<CtOtherAsset>& t) { t.Field("count", &CtOtherAsset::count); }
};

// Carries fields of many kinds for the loader to fill. The defaults matter: when a value in a file
// is refused, the tests expect the default to be still there, such as speed 1 or laps 0.
class CtMover : public Component {
public:
    float speed = 1;
    int laps = 0;
    std::string label;
    Mode mode = Mode::Slow;
    Vector3 offset;
    Ref<GameObject> target;
    Ref<CtMover> peer;
    int copies = 0;  // authored 0..50
    AssetRef<CtSettings> settings;
    std::vector<Segment> segments;
    CallbackList<> onArrive;
    TemplateRef spawn;

    // Run-time state, not in the table.
    std::string targetAtAwake = "(no Awake)";
    int arrivals = 0;
    // Records what target pointed to at wake time, which tells three outcomes apart: "(no Awake)"
    // when this did not run, "(none)" when the reference was still empty, and otherwise the
    // target's name.
    void Awake() override { targetAtAwake = target ? target->GetName() : "(none)"; }
    void Arrive() { ++arrivals; }

    static void Reflect(TypeBuilder<CtMover>& t) {
        t.Field("speed", &CtMover::speed)
            .Field("laps", &CtMover::laps)
            .Field("label", &CtMover::label)
            .Field("mode", &CtMover::mode)
            .Field("offset", &CtMover::offset)
            .Field("target", &CtMover::target)
            .Field("peer", &CtMover::peer)
            .Field("copies", &CtMover::copies, 0, 50)
            .Field("settings", &CtMover::settings)
            .Field("segments", &CtMover::segments)
            .Field("onArrive", &CtMover::onArrive)
            .Field("spawn", &CtMover::spawn);
        // The name under which an onArrive entry in a file finds the function.
        t.Method("Arrive", &CtMover::Arrive);
    }
};

class CtHull : public Component {
public:
    float hp = 100;
    Ref<GameObject> owner;
    static void Reflect(TypeBuilder<CtHull>& t) { t.Field("hp", &CtHull::hp).Field("owner", &CtHull::owner); }
};

// Runs in the ContentTest constructor, so the same types may be registered several times in one
// process. Files may use the full name given here or its last part alone, "CtMover" for
// "Tests.Content.CtMover".
void RegisterTestTypes() {
    RegisterEnum<Mode>("Tests.Content.Mode", {{"Slow", 0}, {"Fast", 1}, {"Wild", 2}});
    RegisterStruct<Segment>("Tests.Content.CtSegment");
    RegisterAsset<CtSettings>("Tests.Content.CtSettings");
    RegisterAsset<CtOtherAsset>("Tests.Content.CtOtherAsset");
    RegisterComponent<CtMover>("Tests.Content.CtMover");
    RegisterComponent<CtHull>("Tests.Content.CtHull");
}

// A wheel with a hub, and a car holding one wheel instance and refs into both.
const char* kWheel = R"json({"object": {"name": "Wheel",
    "components": [{"type": "CtHull", "fields": {"hp": 10, "owner": "."}}],
    "children": [{"name": "Hub"}]}})json";
// The target path starts at the template's root and reaches through Body into the nested wheel
// instance. "." is the object that carries the component; for peer, a reference to a component,
// the path names the object and the CtMover on it is taken. Unlike the wheel, this file has no
// "object" wrapper; both forms load.
const char* kCar = R"json({"name": "Car",
    "components": [{"type": "CtMover", "fields": {"target": "Body/FrontWheel/Hub", "peer": ".",
                                                  "spawn": "templates/Wheel"}}],
    "children": [
      {"name": "Body", "children": [{"template": "templates/Wheel", "name": "FrontWheel", "position": [0, 0, 1]}]},
      {"name": "Arrow"}]})json";

// Content written per test into a fresh directory.
class ContentTest : public Testing::TempDirTest {
protected:
    // Types come first, since the files name them, and the builder is installed on the finished
    // database. The quiet log keeps the errors that many tests provoke out of the output.
    ContentTest() {
        RegisterTestTypes();
        SetLogQuiet(true);
        db = std::make_unique<ContentDatabase>(dir.string());
        db->InstallSceneBuilder();
    }
    // The database goes while the engine still exists. Layers and tags are global, so names
    // defined by one test's project would otherwise be seen by the next.
    ~ContentTest() override {
        db.reset();
        Layers::Reset();
        Tags::Reset();
        SetLogQuiet(false);
    }

    // Makes missing parent directories and replaces an earlier file of the same name. The stream
    // is a temporary, closed at the end of its statement, so the file is complete before anything
    // reads it.
    void Write(const std::string& rel, const std::string& text) {
        fs::path p = dir / rel;
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    Scene* Load(const std::string& rel) {
        // The path doubles as the scene's name, so a test needs no project file to load a scene.
        engine.Scenes().RegisterScene(rel, rel);
        return engine.Scenes().LoadScene(rel);
    }
    // One error per line. Comparing the result with "" demands a load without errors and prints
    // them when there are some.
    std::string AllErrors() const {
        std::string all;
        for (const auto& e : db->Errors()) all += e + "\n";
        return all;
    }
    template <class T>
    static T* Get(Scene* scene, const char* path) {
        // Gives null when the scene is null, the path finds nothing or the object lacks the
        // component, so a test can check one pointer for all three.
        GameObject* go = scene ? scene->Find(path) : nullptr;
        return go ? go->GetComponent<T>() : nullptr;
    }

    Engine engine;
    std::unique_ptr<ContentDatabase> db;
};

TEST_F(ContentTest, ProjectAndSceneLoadWithEveryKindOfField) {
    // The collision entries mix layer names and numbers, and physics leaves one setting out, so
    // both spellings and a default are covered.
    Write("project.json", R"json({
        "layers": {"8": "Ground", "9": "CarBody"},
        "tags": ["Cars", "ParkArea"],
        "scenes": {"Level": "scenes/Level.json"},
        "collisions": [["Ground", "CarBody", false], [9, 9, true]],
        "physics": {"solverIterations": 4, "directSphereBox": true, "exactRays": true, "overlapOnlyTriggers": true}})json");
    Write("assets/Settings.json", R"json({"type": "Tests.Content.CtSettings", "fields": {"volume": 0.5}})json");
    Write("scenes/Level.json", R"json({"name": "Level", "objects": [
        {"name": "Car", "layer": "CarBody", "tag": "Cars",
         "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
         "components": [
           {"type": "CtMover", "fields": {"speed": 12.5, "laps": 3, "label": "red", "mode": "Fast",
                                          "offset": [0, 1, 0], "settings": "Settings",
                                          "segments": [{"distance": 10}, {"distance": 20}]}},
           {"type": "Tests.Content.CtHull", "enabled": false, "fields": {"hp": 40}}]},
        {"name": "Hidden", "active": false, "layer": 8}]})json");

    // Has to come before the scene, which uses the layer and tag names defined here and is itself
    // found by the name "Level".
    ASSERT_TRUE(db->LoadProject());
    EXPECT_EQ(Layers::NameToLayer("Ground"), 8);
    EXPECT_TRUE(Tags::IsDefined("ParkArea"));
    ASSERT_EQ(db->Collisions().size(), 2u);
    // The file lists this pair as Ground and CarBody, that is 8 and 9; asking in the other order
    // gives the same answer. A pair that is not listed, such as 8 with 8, collides.
    EXPECT_FALSE(db->LayersCollide(9, 8));
    EXPECT_TRUE(db->LayersCollide(8, 8));
    // refreshStandingBounds is not in the file, so its true here is the default.
    EXPECT_EQ(db->Physics(), (PhysicsOptions{.solverIterations = 4, .refreshStandingBounds = true,
                                             .directSphereBox = true, .exactRays = true, .overlapOnlyTriggers = true}));

    Scene* scene = engine.Scenes().LoadScene("Level");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(AllErrors(), "");
    GameObject* car = scene->Find("Car");
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->GetLayer(), 9);
    EXPECT_EQ(car->GetTag(), "Cars");
    EXPECT_EQ(car->GetTransform()->GetLocalPosition(), Vector3(1, 2, 3));
    Vector3 forward = car->GetTransform()->Forward();
    // A turn of 90 degrees about y takes forward from {0, 0, 1} to {1, 0, 0}.
    EXPECT_NEAR(forward.x, 1, 1e-5);
    EXPECT_NEAR(forward.z, 0, 1e-5);
    EXPECT_EQ(car->GetTransform()->GetLocalScale(), Vector3(2, 2, 2));

    auto* mover = car->GetComponent<CtMover>();
    ASSERT_NE(mover, nullptr);
    EXPECT_FLOAT_EQ(mover->speed, 12.5f);
    EXPECT_EQ(mover->laps, 3);
    EXPECT_EQ(mover->label, "red");
    EXPECT_EQ(mover->mode, Mode::Fast);
    EXPECT_EQ(mover->offset, Vector3(0, 1, 0));
    ASSERT_EQ(mover->segments.size(), 2u);
    EXPECT_FLOAT_EQ(mover->segments[1].distance, 20);
    // A bare name is looked up under assets/, here assets/Settings.json.
    ASSERT_TRUE(mover->settings);
    EXPECT_FLOAT_EQ(mover->settings->volume, 0.5f);
    EXPECT_TRUE(mover->IsActiveAndEnabled());

    auto* hull = car->GetComponent<CtHull>();
    ASSERT_NE(hull, nullptr);
    EXPECT_FLOAT_EQ(hull->hp, 40);
    EXPECT_FALSE(hull->IsEnabled());

    // Find also reaches inactive objects. This one gives its layer as the number 8, not by name.
    GameObject* hidden = scene->Find("Hidden");
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->IsActiveSelf());
    EXPECT_EQ(hidden->GetLayer(), 8);
}

TEST_F(ContentTest, ReferencesResolveByPathForwardAndRelativeBeforeAnythingWakes) {
    // Paths are written in three ways here. A plain path starts at the scene's top level; "./Eye"
    // starts at the object itself; each ".." climbs one parent, so from Spot2 "../../../Watcher"
    // passes Track and Level, reaches the top level and goes down to Watcher.
    Write("scenes/Refs.json", R"json({"objects": [
        {"name": "Watcher",
         "components": [
           {"type": "CtMover", "fields": {
              "target": "Level/Track/Spot2",
              "peer": "Level/Track/Spot2",
              "segments": [{"marker": "./Eye"}],
              "onArrive": [{"target": "Level/Track/Spot2", "method": "Arrive"}]}},
           {"type": "CtHull", "fields": {"owner": "."}}],
         "children": [{"name": "Eye"}]},
        {"name": "Level", "children": [{"name": "Track", "children": [
          {"name": "Spot1", "components": [{"type": "CtHull", "fields": {"owner": "../Spot2"}}]},
          {"name": "Spot2", "components": [{"type": "CtMover", "fields": {"target": "../../../Watcher"}}]}]}]}]})json");

    Scene* scene = Load("scenes/Refs.json");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(AllErrors(), "");
    GameObject* watcher = scene->Find("Watcher");
    GameObject* spot2 = scene->Find("Level/Track/Spot2");
    ASSERT_TRUE(watcher && spot2);
    auto* w = watcher->GetComponent<CtMover>();
    auto* s2 = spot2->GetComponent<CtMover>();

    EXPECT_EQ(w->target.Get(), spot2);
    EXPECT_EQ(w->peer.Get(), s2);
    ASSERT_EQ(w->segments.size(), 1u);
    EXPECT_EQ(w->segments[0].marker.Get(), watcher->Find("Eye"));
    EXPECT_EQ(watcher->GetComponent<CtHull>()->owner.Get(), watcher);
    EXPECT_EQ(Get<CtHull>(scene, "Level/Track/Spot1")->owner.Get(), spot2);
    EXPECT_EQ(s2->target.Get(), watcher);
    // Awake saw the reference to an object written later in the file.
    EXPECT_EQ(w->targetAtAwake, "Spot2");
    // The entry was bound to the CtMover on Spot2, so that one counts the arrival although the
    // list belongs to Watcher.
    w->onArrive.Invoke();
    EXPECT_EQ(s2->arrivals, 1);
    EXPECT_EQ(w->arrivals, 0);
}

TEST_F(ContentTest, TemplateInstancesNestOverrideAndKeepTheirReferencesInside) {
    Write("templates/Wheel.json", kWheel);
    Write("templates/Car.json", kCar);
    // Override paths start at the instance's root, with "." for the root itself. A reference
    // written in an override can reach out of the instance: the owner "Camera" is a scene object.
    // The second instance has no name of its own and takes the template's, "Car"; its path ends in
    // .json and finds the same template.
    Write("scenes/Race.json", R"json({"objects": [
        {"template": "templates/Car", "name": "PlayerCar", "position": [5, 0, 0],
         "overrides": [
           {"path": "Body/FrontWheel", "component": "CtHull", "fields": {"hp": 55}},
           {"path": "Arrow", "active": false},
           {"path": ".", "component": "CtMover", "fields": {"speed": 9}},
           {"path": "Body", "addComponents": [{"type": "CtHull", "fields": {"hp": 7, "owner": "Camera"}}]}],
         "children": [{"name": "Extra"}]},
        {"template": "templates/Car.json"},
        {"name": "Camera", "components": [{"type": "CtMover", "fields": {"target": "PlayerCar/Body/FrontWheel/Hub"}}]}]})json");

    Scene* scene = Load("scenes/Race.json");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(AllErrors(), "");
    GameObject* player = scene->Find("PlayerCar");
    GameObject* other = scene->Find("Car");
    ASSERT_TRUE(player && other);
    EXPECT_EQ(player->GetTransform()->GetLocalPosition(), Vector3(5, 0, 0));
    // Given by the wheel's entry inside the car template, not by the wheel's own file.
    EXPECT_EQ(player->Find("Body/FrontWheel")->GetTransform()->GetLocalPosition(), Vector3(0, 0, 1));
    ASSERT_NE(player->Find("Extra"), nullptr);

    auto* pm = player->GetComponent<CtMover>();
    EXPECT_FLOAT_EQ(pm->speed, 9);
    EXPECT_EQ(pm->target.Get(), player->Find("Body/FrontWheel/Hub"));
    EXPECT_EQ(pm->peer.Get(), pm);
    EXPECT_EQ(pm->targetAtAwake, "Hub");
    // A TemplateRef leads to the shared template itself; nothing is copied for it.
    EXPECT_EQ(pm->spawn.Get(), db->GetTemplate("templates/Wheel"));

    auto* wheelHull = Get<CtHull>(scene, "PlayerCar/Body/FrontWheel");
    EXPECT_FLOAT_EQ(wheelHull->hp, 55);
    // The override changed hp alone, so "." from the wheel's file still gives this instance's
    // wheel.
    EXPECT_EQ(wheelHull->owner.Get(), player->Find("Body/FrontWheel"));
    auto* addedHull = player->Find("Body")->GetComponent<CtHull>();
    ASSERT_NE(addedHull, nullptr);
    EXPECT_FLOAT_EQ(addedHull->hp, 7);
    EXPECT_EQ(addedHull->owner.Get(), scene->Find("Camera"));
    EXPECT_FALSE(player->Find("Arrow")->IsActiveSelf());

    // The other instance kept the template's values and points into itself.
    auto* om = other->GetComponent<CtMover>();
    EXPECT_FLOAT_EQ(om->speed, 1);
    EXPECT_EQ(om->target.Get(), other->Find("Body/FrontWheel/Hub"));
    EXPECT_FLOAT_EQ(Get<CtHull>(scene, "Car/Body/FrontWheel")->hp, 10);
    EXPECT_TRUE(other->Find("Arrow")->IsActiveSelf());
    EXPECT_EQ(Get<CtMover>(scene, "Camera")->target.Get(), player->Find("Body/FrontWheel/Hub"));

    // The templates themselves are untouched and dormant.
    GameObject* tpl = db->GetTemplate("templates/Car");
    ASSERT_NE(tpl, nullptr);
    // Templates are kept in a scene of their own and stay inactive, so their components do not
    // wake: targetAtAwake still has its initial text.
    EXPECT_EQ(tpl->GetScene(), &engine.Scenes().Templates());
    EXPECT_FALSE(tpl->IsActiveInHierarchy());
    EXPECT_FLOAT_EQ(tpl->Find("Body/FrontWheel")->GetComponent<CtHull>()->hp, 10);
    EXPECT_EQ(tpl->GetComponent<CtMover>()->targetAtAwake, "(no Awake)");
    EXPECT_EQ(tpl->GetComponent<CtMover>()->target.Get(), tpl->Find("Body/FrontWheel/Hub"));
}

TEST_F(ContentTest, InstantiatedTemplateReferencesPointIntoTheClone) {
    Write("templates/Wheel.json", kWheel);
    Write("templates/Car.json", kCar);
    GameObject* tpl = db->GetTemplate("templates/Car");
    ASSERT_NE(tpl, nullptr);
    EXPECT_EQ(db->GetTemplate("templates/Car.json"), tpl);  // loaded once, either spelling

    GameObject* a = Instantiate(tpl);
    GameObject* b = Instantiate(tpl);
    for (GameObject* clone : {a, b}) {
        auto* m = clone->GetComponent<CtMover>();
        ASSERT_NE(m, nullptr);
        // Compared as pointers, because the hub in the template has the same name. A reference
        // left pointing into the template would make both clones share one hub.
        EXPECT_EQ(m->target.Get(), clone->Find("Body/FrontWheel/Hub"));
        EXPECT_EQ(m->peer.Get(), m);
        EXPECT_EQ(m->targetAtAwake, "Hub");
        EXPECT_EQ(clone->Find("Body/FrontWheel")->GetComponent<CtHull>()->owner.Get(), clone->Find("Body/FrontWheel"));
    }
    EXPECT_EQ(AllErrors(), "");
}

TEST_F(ContentTest, DataAssetsLoadOnceAndReferToAssetsAndTemplates) {
    Write("templates/Wheel.json", kWheel);
    Write("assets/Main.json", R"json({"type": "Tests.Content.CtSettings",
        "fields": {"volume": 0.25, "fallback": "Backup", "prefab": "templates/Wheel", "levels": [3, 1]}})json");
    // Main names Backup and Backup names Main, so loading either one has to end in two objects
    // that point at each other and must not recurse without end.
    Write("assets/Backup.json", R"json({"type": "CtSettings", "fields": {"fallback": "Main"}})json");

    auto* main = db->GetAsset<CtSettings>("Main");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->GetName(), "Main");
    EXPECT_FLOAT_EQ(main->volume, 0.25f);
    EXPECT_EQ(main->levels, (std::vector<int>{3, 1}));
    ASSERT_TRUE(main->fallback);
    EXPECT_EQ(main->fallback->GetName(), "Backup");
    EXPECT_EQ(main->fallback->fallback.Get(), main);  // assets naming each other
    EXPECT_EQ(main->prefab.Get(), db->GetTemplate("templates/Wheel"));
    EXPECT_EQ(db->GetAsset<CtSettings>("Main"), main);
    EXPECT_EQ(db->GetAsset("Main", typeid(DataAsset)), main);
    EXPECT_EQ(AllErrors(), "");

    // A wrong type gives null and an error even though the asset is already loaded. It comes after
    // the check that there were no errors so far.
    EXPECT_EQ(db->GetAsset<CtOtherAsset>("Main"), nullptr);
    EXPECT_NE(AllErrors().find("\"Main\" is a Tests.Content.CtSettings, not a Tests.Content.CtOtherAsset"),
              std::string::npos)
        << AllErrors();
}

// Each broken file reports what is wrong with file, object path and field; the object "Good"
// beside the fault still loads.
struct BrokenCase {
    const char* name;
    std::map<std::string, std::string> files;
    // Looked for as parts of the joined errors, so a message can be split in two around text the
    // case leaves open. An empty list demands no message but does not forbid one either.
    std::vector<std::string> expected;  // fragments of one error line each
    // False means the whole file is refused: LoadScene gives null and check is not run.
    bool sceneLoads = true;
    std::function<void(Scene&)> check = {};
};

const char* kGood = R"json({"name": "Good", "components": [{"type": "CtMover", "fields": {"speed": 5}}]})json";

// Good comes after the objects under test, so finding it shows that reading went on past the
// fault. The text is pasted in as it stands and may hold several objects separated by commas.
std::string SceneWith(const std::string& objects) {
    return std::string(R"json({"name": "S", "objects": [)json") + objects + ", " + kGood + "]}";
}

std::vector<BrokenCase> BrokenCases() {
    auto car = [](const std::string& fields) {
        return SceneWith(R"json({"name": "Car", "components": [{"type": "CtMover", "fields": )json" + fields + "}]}");
    };
    // A message about a component's field gives the file, the object path with the component in
    // brackets, the field, what was expected and what was found. List places count from 0, so a
    // bad second segment is segments[1]. A fault inside a template is reported with the template's
    // file and a path from its root, not with the scene that uses it.
    return {
        {"bad JSON", {{"scenes/S.json", "{\"objects\": [\n  {\"name\": \"Good\" ]}"}}, {"scenes/S.json: expected valid JSON", "line 2, column"}, false},
        {"unknown component type",
         {{"scenes/S.json", SceneWith(R"json({"name": "Car", "components": [{"type": "NoSuchThing"}, {"type": "CtHull"}]})json")}},
         {"scenes/S.json: Car.components[0].type: expected a registered component type, found unknown type \"NoSuchThing\""},
         true,
         [](Scene& s) { EXPECT_NE(s.Find("Car")->GetComponent<CtHull>(), nullptr); }},
        {"wrong field type",
         {{"scenes/S.json", car(R"json({"speed": "fast", "laps": 2})json")}},
         {"scenes/S.json: Car (CtMover).speed: expected a number, found a string (\"fast\")"},
         true,
         [](Scene& s) {
             auto* m = s.Find("Car")->GetComponent<CtMover>();
             EXPECT_FLOAT_EQ(m->speed, 1);  // the default stays
             EXPECT_EQ(m->laps, 2);         // the rest of the component still reads
         }},
        {"dangling reference",
         {{"scenes/S.json", car(R"json({"target": "Level/Nowhere"})json")}},
         {"scenes/S.json: Car (CtMover).target: expected an object at path 'Level/Nowhere', found none"},
         true,
         [](Scene& s) { EXPECT_FALSE(s.Find("Car")->GetComponent<CtMover>()->target); }},
        {"missing template",
         {{"scenes/S.json", SceneWith(R"json({"template": "templates/Gone", "name": "Ghost"})json")}},
         {"scenes/S.json: Ghost.template: expected a template \"templates/Gone\", found none (", "templates/Gone.json is missing"},
         true,
         [](Scene& s) { EXPECT_EQ(s.Find("Ghost"), nullptr); }},
        {"unknown enum name",
         {{"scenes/S.json", car(R"json({"mode": "Turbo"})json")}},
         {"scenes/S.json: Car (CtMover).mode: expected one of Slow, Fast, Wild, found a string (\"Turbo\")"}},
        {"wrong vector arity",
         {{"scenes/S.json", car(R"json({"offset": [1, 2]})json")}},
         {"scenes/S.json: Car (CtMover).offset: expected [x, y, z], found a list of 2"}},
        {"unknown field",
         {{"scenes/S.json", car(R"json({"speeed": 3})json")}},
         {"scenes/S.json: Car (CtMover).speeed: expected a field of Tests.Content.CtMover, found an unknown field"}},
        {"bad field inside a list of structs",
         {{"scenes/S.json", car(R"json({"segments": [{"distance": 1}, {"distance": "far"}]})json")}},
         {"scenes/S.json: Car (CtMover).segments[1].distance: expected a number, found a string (\"far\")"}},
        {"missing asset",
         {{"scenes/S.json", car(R"json({"settings": "NoAsset"})json")}},
         {"scenes/S.json: Car (CtMover).settings: expected an asset \"NoAsset\", found none (", "assets/NoAsset.json is missing"}},
        {"bad object keys",
         {{"scenes/S.json", SceneWith(R"json({"name": "Car", "postion": [1, 2, 3], "scale": [1], "layer": "Nope"})json")}},
         {"scenes/S.json: Car.postion: expected one of name, active", "scenes/S.json: Car.scale: expected [x, y, z], found a list of 1",
          "scenes/S.json: Car.layer: expected a layer name"},
         true,
         [](Scene& s) { EXPECT_EQ(s.Find("Car")->GetTransform()->GetLocalScale(), Vector3(1, 1, 1)); }},
        {"override path outside the instance",
         {{"templates/Wheel.json", kWheel},
          {"scenes/S.json",
           SceneWith(R"json({"template": "templates/Wheel", "name": "W",
                             "overrides": [{"path": "Rim", "active": false},
                                           {"path": "Hub", "component": "CtHull", "fields": {"hp": 1}}]})json")}},
         {"scenes/S.json: W.overrides[0].path: expected an object at \"Rim\" inside the instance, found none",
          "scenes/S.json: W/Hub.component: expected a CtHull component on the object, found 0"}},
        {"error inside a template names the template file",
         {{"templates/Bad.json", R"json({"name": "Bad", "children": [{"name": "Part", "components": [{"type": "CtHull", "fields": {"hp": "lots"}}]}]})json"},
          {"scenes/S.json", SceneWith(R"json({"template": "templates/Bad"})json")}},
         {"templates/Bad.json: Bad/Part (CtHull).hp: expected a number, found a string (\"lots\")"},
         true,
         [](Scene& s) { EXPECT_NE(s.Find("Bad/Part"), nullptr); }},
        {"template containing itself",
         {{"templates/Loop.json", R"json({"name": "Loop", "children": [{"template": "templates/Loop", "name": "Again"}]})json"},
          {"scenes/S.json", SceneWith(R"json({"template": "templates/Loop"})json")}},
         {"templates/Loop.json: Loop/Again.template: expected a template \"templates/Loop\", found none (it contains an instance of itself)"},
         true,
         [](Scene& s) {
             // The outer copy is made and the inner one left out, which ends the cycle after one
             // object.
             ASSERT_NE(s.Find("Loop"), nullptr);
             EXPECT_EQ(s.Find("Loop")->ChildCount(), 0u);
         }},
    };
}

// Defined further down, after the Chain helper it uses; the test below needs its name first.
std::vector<BrokenCase> HostileCases();

TEST_F(ContentTest, BrokenFilesNameFileObjectAndFieldAndTheRestLoads) {
    std::vector<BrokenCase> cases = BrokenCases();
    for (auto& c : HostileCases()) cases.push_back(std::move(c));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Files from the case before would otherwise still be there to be found. Write makes the
        // directories again.
        fs::remove_all(dir);
        Engine fresh;  // each case on its own engine and database
        // Hides the vector of the same name for the rest of the loop body; the loop took hold of
        // its range at the start and is not affected. Declared after fresh, the database is also
        // destroyed before that engine.
        ContentDatabase cases(dir.string());
        cases.InstallSceneBuilder();
        for (const auto& [path, text] : c.files) Write(path, text);
        // In place before the load, since each fragment must appear in the log as well as in the
        // database's errors.
        LogCapture log;
        fresh.Scenes().RegisterScene("S", "scenes/S.json");
        Scene* scene = fresh.Scenes().LoadScene("S");

        std::string all;
        for (const auto& e : cases.Errors()) all += e + "\n";
        for (const auto& fragment : c.expected) {
            EXPECT_NE(all.find(fragment), std::string::npos) << "missing: " << fragment << "\nerrors:\n" << all;
            EXPECT_TRUE(log.Contains(fragment)) << fragment;
        }
        if (!c.sceneLoads) {
            EXPECT_EQ(scene, nullptr);
            // Nothing was built from a refused file, so there is no Good to look for.
            continue;
        }
        ASSERT_NE(scene, nullptr);
        auto* good = Get<CtMover>(scene, "Good");
        ASSERT_NE(good, nullptr) << all;
        EXPECT_FLOAT_EQ(good->speed, 5);
        EXPECT_TRUE(good->IsActiveAndEnabled());
        // Optional: calling an empty std::function would throw.
        if (c.check) c.check(*scene);
    }
}

// `depth` objects, each the only child of the one before: the first named `top`, the rest "N",
// the last one `innermost` (an object's JSON).
std::string Chain(const std::string& top, int depth, const std::string& innermost = R"json({"name": "Bottom"})json") {
    std::string open;
    std::string close;
    // Starts at 1 because innermost is itself the last level: depth 3 gives top, N and innermost.
    // Each wrapper opens two levels of JSON, an object and a list, so 120 objects inside SceneWith
    // reach 119 x 2 + 1 + 2 = 241 levels. That is under the 256 the text may have, so it is the
    // limit of 100 objects that stops them.
    for (int i = 1; i < depth; ++i) {
        open += R"json({"name": ")json" + (i == 1 ? top : std::string("N")) + R"json(", "children": [)json";
        close += "]}";
    }
    return open + innermost + close;
}

// Levels of objects from `go` down its first children.
int ChainDepth(const GameObject* go) {
    int depth = 0;
    // Counts the object itself, so one without children gives 1 and null gives 0. Where children
    // branch, the others are not looked at.
    for (; go; go = go->ChildCount() ? go->GetChild(0) : nullptr) ++depth;
    return depth;
}

// Numbers of any size, nesting of any depth, chains of files without end: each is reported and
// refused, and nothing else is lost.
std::vector<BrokenCase> HostileCases() {
    auto car = [](const std::string& fields) {
        return SceneWith(R"json({"name": "Car", "components": [{"type": "CtMover", "fields": )json" + fields + "}]}");
    };
    // Captured by copy in the checks, which run after this function has returned.
    auto mover = [](Scene& s) { return s.Find("Car")->GetComponent<CtMover>(); };
    const std::string intRange = "expected an int from -2147483648 to 2147483647, found ";
    // Several numbers here would look valid if cut down to 32 bits: 4294967297 would become 1,
    // which is Fast, and 4294967296 would become 0, a good index or layer. So the range has to be
    // checked before narrowing. The limits themselves are allowed: 2147483648 is refused, while
    // -2147483648 and 50 copies are read. A float holding a whole number, 7.0, counts as an int
    // and 1.5 does not.
    std::vector<BrokenCase> cases = {
        {"int beyond 32 bits", {{"scenes/S.json", car(R"json({"laps": 4294967298, "speed": 2})json")}},
         {"scenes/S.json: Car (CtMover).laps: " + intRange + "an int (4294967298)"}, true,
         [=](Scene& s) {
             // 4294967298 is 2^32 + 2 and would pass for 2 laps if narrowed; refused, it leaves
             // the default 0.
             EXPECT_EQ(mover(s)->laps, 0);
             EXPECT_FLOAT_EQ(mover(s)->speed, 2);
         }},
        {"int just beyond the top", {{"scenes/S.json", car(R"json({"laps": 2147483648})json")}},
         {"Car (CtMover).laps: " + intRange + "an int (2147483648)"}, true, [=](Scene& s) { EXPECT_EQ(mover(s)->laps, 0); }},
        {"int at the top and bottom", {{"scenes/S.json", car(R"json({"laps": -2147483648, "copies": 50})json")}}, {}, true,
         [=](Scene& s) {
             EXPECT_EQ(mover(s)->laps, std::numeric_limits<int>::min());
             EXPECT_EQ(mover(s)->copies, 50);
         }},
        {"largest 64-bit unsigned in an int", {{"scenes/S.json", car(R"json({"laps": 18446744073709551615})json")}},
         {"Car (CtMover).laps: " + intRange + "an int (18446744073709551615)"}, true,
         [=](Scene& s) { EXPECT_EQ(mover(s)->laps, 0); }},
        {"huge float in an int", {{"scenes/S.json", car(R"json({"laps": 1e30})json")}},
         {"Car (CtMover).laps: " + intRange + "a number (1e+30)"}, true, [=](Scene& s) { EXPECT_EQ(mover(s)->laps, 0); }},
        {"below 64 bits in an int", {{"scenes/S.json", car(R"json({"laps": -9223372036854775809})json")}},
         {"Car (CtMover).laps: " + intRange + "a number (-9.223372036854776e+18)"}, true,
         [=](Scene& s) { EXPECT_EQ(mover(s)->laps, 0); }},
        {"fraction in an int", {{"scenes/S.json", car(R"json({"laps": 1.5})json")}},
         {"Car (CtMover).laps: expected an int, found a number (1.5)"}, true,
         [=](Scene& s) { EXPECT_EQ(mover(s)->laps, 0); }},
        {"whole float in an int reads", {{"scenes/S.json", car(R"json({"laps": 7.0})json")}}, {}, true,
         [=](Scene& s) { EXPECT_EQ(mover(s)->laps, 7); }},
        {"authored range", {{"scenes/S.json", car(R"json({"copies": 2147483647})json")}},
         {"Car (CtMover).copies: expected an int from 0 to 50, found an int (2147483647)"}, true,
         [=](Scene& s) { EXPECT_EQ(mover(s)->copies, 0); }},
        {"below the authored range", {{"scenes/S.json", car(R"json({"copies": -1})json")}},
         {"Car (CtMover).copies: expected an int from 0 to 50, found an int (-1)"}},
        {"number beyond a float", {{"scenes/S.json", car(R"json({"speed": 1e300})json")}},
         {"Car (CtMover).speed: expected a number from -3.4028234663852886e+38 to 3.4028234663852886e+38, found a "
          "number (1e+300)"},
         true, [=](Scene& s) { EXPECT_FLOAT_EQ(mover(s)->speed, 1); }},
        {"vector beyond a float", {{"scenes/S.json", car(R"json({"offset": [0, -1e300, 0]})json")}},
         {"Car (CtMover).offset: expected [x, y, z] of numbers from -3.4028234663852886e+38 to"}, true,
         [=](Scene& s) { EXPECT_EQ(mover(s)->offset, Vector3(0, 0, 0)); }},
        {"enum beyond 32 bits", {{"scenes/S.json", car(R"json({"mode": 4294967297})json")}},
         {"Car (CtMover).mode: expected a value of Tests.Content.Mode, found an int (4294967297)"}, true,
         [=](Scene& s) { EXPECT_EQ(mover(s)->mode, Mode::Slow); }},
        {"component index beyond 32 bits", {{"scenes/S.json", car(R"json({"peer": {"path": ".", "index": 4294967296}})json")}},
         {"Car (CtMover).peer: expected a component index 0 or more, found an int (4294967296)"}, true,
         [=](Scene& s) { EXPECT_FALSE(mover(s)->peer); }},
        {"layer beyond 32 bits",
         {{"scenes/S.json", SceneWith(R"json({"name": "Car", "layer": 4294967296})json")}},
         {"scenes/S.json: Car.layer: expected a layer name defined in the project or a number 0..31, found an int "
          "(4294967296)"}},
        {"number beyond a double", {{"scenes/S.json", car(R"json({"speed": 1e400})json")}},
         {"scenes/S.json: expected valid JSON, found number overflow parsing '1e400'"}, false},
        {"nesting beyond the limit", {{"scenes/S.json", car(R"json({"label": )json" + std::string(100000, '[') + "]}")}},
         {"scenes/S.json: expected valid JSON, found lists and objects nested deeper than 256 levels, at line 1, column "},
         false},
        {"children 20000 deep", {{"scenes/S.json", SceneWith(Chain("Top", 20000))}},
         {"scenes/S.json: expected valid JSON, found lists and objects nested deeper than 256 levels"}, false},
        {"brackets in strings and comments do not count",
         {{"scenes/S.json", "// [[[[\n" + car(R"json({"label": ")json" + std::string(1000, '[') + R"json("})json") +
                                " /* {{{{ */"}},
         {}, true, [=](Scene& s) { EXPECT_EQ(mover(s)->label, std::string(1000, '[')); }},
        {"children 120 deep", {{"scenes/S.json", SceneWith(Chain("Top", 120))}},
         {".children: expected objects nested at most 100 deep, found children below that; they are skipped"}, true,
         [](Scene& s) { EXPECT_EQ(ChainDepth(s.Find("Top")), 100); }},
        {"children 100 deep", {{"scenes/S.json", SceneWith(Chain("Top", 100))}}, {}, true,
         [](Scene& s) { EXPECT_EQ(ChainDepth(s.Find("Top")), 100); }},
        {"template copy too deep",
         {{"templates/Deep.json", R"json({"object": )json" + Chain("Deep", 60) + "}"},
          {"scenes/S.json",
           SceneWith(Chain("Fits", 41, R"json({"template": "templates/Deep"})json") + ", " +
                     Chain("Over", 51, R"json({"template": "templates/Deep"})json"))}},
         {"expected objects nested at most 100 deep, found a copy of \"templates/Deep\" that would reach 110; the "
          "instance is skipped"},
         true,
         [](Scene& s) {
             // The template is 60 deep. Fits has 40 objects above its copy, and 40 + 60 = 100;
             // Over has 50, which would make 110, so those 50 remain and the copy is left out
             // whole instead of being cut at the limit.
             EXPECT_EQ(ChainDepth(s.Find("Fits")), 100);
             EXPECT_EQ(ChainDepth(s.Find("Over")), 50);
         }},
    };
    // 150 templates, each holding a copy of the next; 150 assets, each falling back on the next.
    BrokenCase templates{"templates without end", {}, {"it is reached through more than 100 templates and assets"}};
    BrokenCase assets{"assets without end", {}, {"it is reached through more than 100 templates and assets"}};
    // File i refers to file i + 1. The last one names a file 150 that is not written, but the
    // limit of 100 is met before that.
    for (int i = 0; i < 150; ++i) {
        const std::string next = std::to_string(i + 1);
        templates.files["templates/T" + std::to_string(i) + ".json"] =
            R"json({"name": "T", "children": [{"template": "templates/T)json" + next + R"json("}]})json";
        assets.files["assets/A" + std::to_string(i) + ".json"] =
            R"json({"type": "CtSettings", "fields": {"fallback": "A)json" + next + R"json("}})json";
    }
    templates.files["scenes/S.json"] = SceneWith(R"json({"template": "templates/T0", "name": "Chain"})json");
    assets.files["scenes/S.json"] = car(R"json({"settings": "A0"})json");
    // The scene's own reference still resolves: the first asset exists although the chain behind
    // it is cut.
    assets.check = [=](Scene& s) { EXPECT_NE(mover(s)->settings.Get(), nullptr); };
    cases.push_back(std::move(templates));
    cases.push_back(std::move(assets));
    return cases;
}

TEST_F(ContentTest, ProjectErrorsNameTheKeyAndMissingScenesFailToLoad) {
    // Faulty entries sit beside good ones, "40" and "8" beside "9" and 7 beside "Cars", so the
    // test can see the good ones kept. 4294967305 is 2^32 + 9 and would pass for layer 9, which is
    // Ground, if narrowed.
    Write("project.json", R"json({"layers": {"40": "Far", "8": 3, "9": "Ground"}, "tags": ["Cars", 7],
        "scenes": {"Missing": "scenes/Missing.json"}, "collisions": [["Ground", "Nope", false], ["Ground"], ["Ground", 4294967305, false]],
        "colisions": [], "physics": {"solverIterations": 0, "exactRays": 1, "sleep": true}})json");
    // True although the file has many faults: bad entries are reported and skipped, and the rest
    // takes effect.
    ASSERT_TRUE(db->LoadProject());
    std::string all = AllErrors();
    for (const char* fragment : {
             "project.json: layers.40: expected a layer number 0..31 as the key, found \"40\"",
             "project.json: layers.8: expected a layer name, found an int (3)",
             "project.json: tags[1]: expected a tag name, found an int (7)",
             "project.json: collisions[0]: expected a defined layer name or number, found a string (\"Nope\")",
             "project.json: collisions[1]: expected [layer, layer, true|false], found a list of 1",
             "project.json: collisions[2]: expected a defined layer name or number, found an int (4294967305)",
             "project.json: colisions: expected one of layers, tags, scenes, collisions, physics, found an unknown key",
             "project.json: physics.solverIterations: expected an int from 1 to 100, found an int (0)",
             "project.json: physics.exactRays: expected true or false, found an int (1)",
             "project.json: physics.sleep: expected one of solverIterations, refreshStandingBounds, directSphereBox, "
             "exactRays, overlapOnlyTriggers, found an unknown key",
         })
        EXPECT_NE(all.find(fragment), std::string::npos) << fragment << "\n" << all;
    EXPECT_EQ(Layers::NameToLayer("Ground"), 9);
    EXPECT_TRUE(Tags::IsDefined("Cars"));
    // Each of the three entries has a fault, so no collision rule is stored.
    EXPECT_TRUE(db->Collisions().empty());
    EXPECT_EQ(db->Physics(), PhysicsOptions{}) << "bad settings leave the balanced defaults";

    // Drops the project's errors so that the next check sees what LoadScene reports.
    db->ClearErrors();
    EXPECT_EQ(engine.Scenes().LoadScene("Missing"), nullptr);
    EXPECT_NE(AllErrors().find("scenes/Missing.json is missing"), std::string::npos) << AllErrors();
    // Unlike faults inside the file, a project file that is not there gives false.
    EXPECT_FALSE(db->LoadProject("nope.json"));
}

TEST_F(ContentTest, SavedObjectsReadBackToTheSameObjects) {
    Write("templates/Wheel.json", kWheel);
    Write("templates/Car.json", kCar);
    GameObject* tpl = db->GetTemplate("templates/Car");
    ASSERT_NE(tpl, nullptr);
    // SaveObject turns references back into paths from the saved root. The wheel's owner was "."
    // in its own file and comes out as "Body/FrontWheel", and the nested wheel is written with its
    // components and position in place.
    nlohmann::json saved = SaveObject(*tpl);
    ASSERT_EQ(saved["components"].size(), 1u);
    const auto& mover = saved["components"][0];
    EXPECT_EQ(mover["type"], "Tests.Content.CtMover");
    EXPECT_EQ(mover["fields"]["target"], "Body/FrontWheel/Hub");
    EXPECT_EQ(mover["fields"]["peer"], ".");
    EXPECT_EQ(mover["fields"]["spawn"], "templates/Wheel");
    EXPECT_EQ(mover["fields"]["mode"], "Slow");
    const auto& wheel = saved["children"][0]["children"][0];
    EXPECT_EQ(wheel["name"], "FrontWheel");
    EXPECT_EQ(wheel["components"][0]["fields"]["owner"], "Body/FrontWheel");
    EXPECT_EQ(wheel["position"], nlohmann::json::array({0.0, 0.0, 1.0}));

    // Saved, loaded as a new template and saved again, the JSON has to come out equal, so no saved
    // value may be lost or changed on the way.
    Write("templates/CarCopy.json", saved.dump(2));
    GameObject* copy = db->GetTemplate("templates/CarCopy");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(AllErrors(), "");
    EXPECT_EQ(SaveObject(*copy), saved);
}

TEST_F(ContentTest, ATemplateMayBeAnotherTemplateWithOverridesAndAVariantOfAVariant) {
    Write("templates/Wheel.json", kWheel);
    Write("templates/Car.json", kCar);
    // An override without a path applies to the root, here RedCar itself.
    Write("templates/RedCar.json", R"json({"template": "templates/Car", "name": "RedCar", "overrides": [
        {"component": "CtMover", "fields": {"speed": 4}},
        {"path": "Body/FrontWheel", "component": "CtHull", "fields": {"hp": 20}}]})json");
    Write("templates/FastRedCar.json", R"json({"template": "templates/RedCar", "name": "FastRedCar",
        "overrides": [{"component": "CtMover", "fields": {"laps": 3}}]})json");

    // Loading the last variant pulls in the whole line: FastRedCar on RedCar on Car, which holds a
    // Wheel.
    GameObject* fast = db->GetTemplate("templates/FastRedCar");
    ASSERT_NE(fast, nullptr);
    EXPECT_EQ(AllErrors(), "");
    EXPECT_EQ(fast->GetName(), "FastRedCar");
    EXPECT_EQ(fast->GetScene(), &engine.Scenes().Templates());
    EXPECT_FALSE(fast->IsActiveInHierarchy());
    auto* m = fast->GetComponent<CtMover>();
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(m->speed, 4);  // from the variant it is built on
    EXPECT_EQ(m->laps, 3);
    EXPECT_EQ(m->target.Get(), fast->Find("Body/FrontWheel/Hub"));  // into itself, not its base
    // Building a template out of other templates must not wake its components either.
    EXPECT_EQ(m->targetAtAwake, "(no Awake)");
    EXPECT_FLOAT_EQ(fast->Find("Body/FrontWheel")->GetComponent<CtHull>()->hp, 20);

    // The templates it is built on keep their own values.
    GameObject* red = db->GetTemplate("templates/RedCar");
    GameObject* car = db->GetTemplate("templates/Car");
    ASSERT_TRUE(red && car);
    // The 3 laps were set by the variant on top and must not reach the template below it.
    EXPECT_EQ(red->GetComponent<CtMover>()->laps, 0);
    EXPECT_FLOAT_EQ(car->GetComponent<CtMover>()->speed, 1);
    EXPECT_FLOAT_EQ(car->Find("Body/FrontWheel")->GetComponent<CtHull>()->hp, 10);

    GameObject* clone = Instantiate(fast);
    EXPECT_EQ(clone->GetComponent<CtMover>()->target.Get(), clone->Find("Body/FrontWheel/Hub"));
    EXPECT_EQ(clone->GetComponent<CtMover>()->laps, 3);
}

}  // namespace
