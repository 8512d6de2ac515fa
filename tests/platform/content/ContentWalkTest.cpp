// The walk over a whole content root: every file read once by its folder's kind, nothing woken,
// every file's faults kept, and a rule's finding dropped where the loader already named the cause.
#include "platform/content/ContentWalk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "platform/content/ContentDatabase.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/support/TempDir.h"

using namespace Platform;
namespace fs = std::filesystem;

namespace {

// Carries one field for each kind of bad value planted in an object: a reference whose name may
// match nothing, and an int held to 0 through 9.
class WkProbe : public Component {
public:
    // Static, so it counts over every probe in the process and has to be set back to 0 in SetUp.
    static inline int awakes = 0;
    Ref<GameObject> target;
    int count = 0;
    void Awake() override { ++awakes; }
    static void Reflect(TypeBuilder<WkProbe>& t) { t.Field("target", &WkProbe::target).Field("count", &WkProbe::count, 0, 9); }
};

class WkAsset : public DataAsset {
public:
    int value = 0;
    static void Reflect(TypeBuilder<WkAsset>& t) { t.Field("value", &WkAsset::value); }
};

class ContentWalk : public Testing::TempDirTest {
protected:
    void SetUp() override {
        RegisterComponent<WkProbe>("Test.WkProbe");
        RegisterAsset<WkAsset>("Test.WkAsset");
        WkProbe::awakes = 0;
    }
    // Makes the parent folders first; a folder that is already there is no error, so several files
    // can go into one.
    void Put(const std::string& path, const std::string& text) {
        fs::create_directories((root / path).parent_path());
        Testing::WriteFile((root / path).string(), text);
    }
    // The base class, which holds dir, is constructed before this initializer runs.
    fs::path root = dir / "content";
};

TEST_F(ContentWalk, ReadsEveryFileByItsFolderWakesNothingAndKeepsEveryFault) {
    // Main is written below and Gone never is, so the fault for Gone has to be charged to
    // project.json, which names it.
    Put("project.json", R"({"scenes": {"Main": "scenes/Main.json", "Gone": "scenes/Gone.json"}})");
    // A points to B, which comes later in the file, and must still resolve. B points to a name no
    // object has, so its target stays empty with a loader error to explain it.
    Put("scenes/Main.json", R"({"name": "Main", "objects": [
        {"name": "A", "components": [{"type": "Test.WkProbe", "fields": {"target": "B", "count": 3}}]},
        {"name": "B", "components": [{"type": "Test.WkProbe", "fields": {"target": "Nowhere"}}]}]})");
    Put("assets/Good.json", R"({"type": "Test.WkAsset", "fields": {"value": 4}})");
    // A number with a fraction must be refused by an int field, not cut down to 1.
    Put("assets/Bad.json", R"({"type": "Test.WkAsset", "fields": {"value": 1.5}})");
    // Two separate faults: 12 is above the limit of 9, and the target is not given at all. The
    // loader has nothing to say about the second, so the rule's finding for it must survive.
    Put("things/Box.json", R"({"name": "Box", "components": [{"type": "Test.WkProbe", "fields": {"count": 12}}]})");
    // This file and the one under .cache must be passed over: neither may show up in the names
    // seen or in the errors.
    Put("things/notes.txt", "not content");
    Put(".cache/Junk.json", "not JSON at all");

    Engine engine;
    ContentDatabase db(root.string());
    std::map<std::string, ContentFile::Kind> seen;
    ContentRules rules;
    rules.file = [&](const ContentFile& f, ContentIssues& issues) {
        // The key differs by kind: a bare name for an asset, the path without its extension for a
        // template, the full path for a scene.
        seen[f.name] = f.kind;
        // A rule on top of the loader: an empty target is a fault of its own, unless the loader
        // already said why it is empty.
        for (const GameObject* go : f.roots)
            if (const auto* probe = go->GetComponent<WkProbe>(); probe && !probe->target)
                issues.Report(f, go, "Test.WkProbe", "target", "expected a target, found none");
        if (f.root)
            if (const auto* probe = f.root->GetComponent<WkProbe>(); probe && !probe->target)
                issues.Report(f, f.root, "Test.WkProbe", "target", "expected a target, found none");
    };
    int allCalls = 0;
    size_t filesAtEnd = 0;
    rules.all = [&](const std::vector<ContentFile>& files, ContentIssues&) {
        ++allCalls;
        filesAtEnd = files.size();
        // The scene's objects are still there for rules across files.
        for (const ContentFile& f : files)
            if (f.kind == ContentFile::Kind::Scene) {
                // Both A and B are there although B had a fault: a bad field does not drop its
                // object.
                EXPECT_EQ(f.roots.size(), 2u);
            }
    };
    const ContentCheck check = WalkContent(db, rules);

    const std::map<std::string, ContentFile::Kind> expected = {{"Good", ContentFile::Kind::Asset},
                                                               {"Bad", ContentFile::Kind::Asset},
                                                               {"scenes/Main.json", ContentFile::Kind::Scene},
                                                               {"things/Box", ContentFile::Kind::Template}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(allCalls, 1);
    EXPECT_EQ(filesAtEnd, 4u);
    // One more than the rules were given: project.json is checked as well but never handed to
    // rules.file.
    EXPECT_EQ(check.files, 5);
    EXPECT_EQ(WkProbe::awakes, 0) << "a checked scene woke";
    // The whole list is compared, so order counts too: it runs by path. B has one line, as the
    // rule's finding on its target gave way to the loader's, while Box keeps one from each.
    const std::vector<std::string> errors = {
        "content/assets/Bad.json: Bad (Test.WkAsset).value: expected an int, found a number (1.5)",
        "content/project.json: scenes.Gone: expected a scene file, found none (content/scenes/Gone.json is missing)",
        "content/scenes/Main.json: B (Test.WkProbe).target: expected an object at path 'Nowhere', found none",
        "content/things/Box.json: Box (Test.WkProbe).count: expected an int from 0 to 9, found an int (12)",
        "content/things/Box.json: Box (Test.WkProbe).target: expected a target, found none",
    };
    EXPECT_EQ(check.errors, errors);
}

}  // namespace
