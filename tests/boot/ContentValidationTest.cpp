// The content check: the authored content passes, and each broken copy of it (one fault put into
// a copy of content/) is reported with its exact line and nothing else.
#include "boot/ContentValidation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/support/TempDir.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// The content in the source tree, which is only read here: a test that needs a fault copies the
// tree into its temporary directory first. The two literals are joined at compile time, so
// LASTSPOT_SOURCE_DIR has to be a string literal.
const std::string kContent = LASTSPOT_SOURCE_DIR "/content";

std::string Lines(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    return all;
}

// Throws on a malformed file, so a broken source file fails the test at once instead of being
// edited as an empty document. Comments are accepted but not kept, so a file that goes through
// Read and Write loses them.
Json Read(const fs::path& file) {
    std::ifstream in(file);
    return Json::parse(in, nullptr, true, /*ignore_comments=*/true);
}

// The stream is a temporary, closed at the end of the statement, so the whole document is on disk
// before the check reads it.
void Write(const fs::path& file, const Json& doc) { std::ofstream(file, std::ios::trunc) << doc.dump(1); }

// An object of a level or template file by its path of names from the root ("Track/Section1");
// an instance without a name goes by its template's file name.
Json& Object(Json& doc, const std::string& path) {
    // A level file keeps its root under "object", while a template file is the root itself. The
    // root's own name is not part of the path, and an empty path returns the root.
    Json* cur = doc.contains("object") ? &doc["object"] : &doc;
    size_t at = 0;
    while (at < path.size()) {
        const size_t slash = path.find('/', at);
        // For "Track/Section1" the first round finds the slash at 5, takes "Track" and moves on to
        // 6; the second finds no slash, takes "Section1" and sets the position to 14, the length,
        // which ends the loop.
        const std::string part = path.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
        at = slash == std::string::npos ? path.size() : slash + 1;
        Json* next = nullptr;
        for (Json& c : (*cur)["children"]) {
            std::string name = c.value("name", "");
            // An unnamed instance of "templates/track/Ramp" is found as "Ramp".
            if (name.empty() && c.contains("template")) name = fs::path(c["template"].get<std::string>()).stem().string();
            // The loop does not stop at a match, so among siblings of the same name the last one
            // is taken.
            if (name == part) next = &c;
        }
        // A wrong path must stop the test here. An edit that silently changed nothing would
        // otherwise look like a fault the check had missed.
        if (!next) throw std::runtime_error("no object " + path);
        cur = next;
    }
    // The result points into the document, so edits through it are what Write stores. Adding
    // siblings to an array above it can move the object and leave the reference dangling.
    return *cur;
}

// The fields of a component written on the object itself.
Json& Fields(Json& object, const std::string& type) {
    // Searches just the object's own "components" list and returns the first match, by reference
    // so that callers edit in place. A component that comes from a template has no entry here and
    // needs Override instead.
    for (Json& c : object["components"])
        if (c["type"] == type) return c["fields"];
    throw std::runtime_error("no component " + type);
}

// Changes fields of a component an instance takes from its template.
void Override(Json& instance, const std::string& path, const std::string& component, const Json& fields) {
    // The entry goes after the overrides the instance already has; if there is no list yet,
    // push_back turns the null value into an array.
    Json o = {{"component", component}, {"fields", fields}};
    // The path is relative to the instance, as in "Cars/Car1" below the Player. It is left out
    // when the component sits on the instance's own root.
    if (!path.empty()) o["path"] = path;
    instance["overrides"].push_back(o);
}

// One fault and the complete list of lines it must cause. The list is compared whole, so its order
// counts and a side effect of the fault has to be listed too.
struct BrokenCase {
    const char* name;
    const char* file;  // under the content root
    // Receives the root of the parsed file, not one object; level cases go on from there with
    // Object, while asset cases index the document directly.
    std::function<void(Json&)> edit;
    std::vector<std::string> expected;
};

// GoogleTest finds this by overload and prints the case's name; without it a failing parameter
// would be shown as raw bytes.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

// Ends in a slash so that a case goes on with the path below the root. These prefixes must stay
// above kBroken: objects in one source file are initialised in the order they are written, and the
// table copies them into its strings.
const std::string L1 = "content/levels/Level1.json: Level1/";
const std::string L2 = "content/levels/Level2.json: Level2/";
// Ends in a dot, so the field name follows directly, as in "levelTemplates[4]".
const std::string Manager = "content/assets/LevelManager.json: LevelManager (Zo.Managers.Game.LevelManager).";

// To add a case, add a row: it becomes a test of its own. Prefer a fault that breaks one rule, and
// where others follow from it, list their lines in the order the check gives them.
const BrokenCase kBroken[] = {
    {"SpotWithoutWayPoint", "levels/Level1.json",
     [](Json& d) { Override(Object(d, "Track/Section1/Spots/Spot1"), "", "ParkArea", {{"enemyWayPoint", nullptr}}); },
     {L1 + "Track/Section1/Spots/Spot1 (ParkArea).enemyWayPoint: expected the spot's way point, found none: "
           "opponents never head for it"}},
    {"SectionListsNoCars", "levels/Level1.json",
     [](Json& d) { Fields(Object(d, "Track/Section1"), "TrackController")["cars"] = Json::array(); },
     {L1 + "Track/Section1 (TrackController).cars: expected every car's owner, found none"}},
    {"SectionMissesOneCar", "levels/Level2.json",
     [](Json& d) { Fields(Object(d, "Track/Section2"), "TrackController")["cars"].erase(4); },
     {L2 + "Track/Section2 (TrackController).cars: expected every car's owner, found Level2/Opponents/Opponent4 missing"}},
    {"SectionWithoutSpots", "levels/Level1.json",
     [](Json& d) { Fields(Object(d, "Track/Section1"), "TrackController")["parkAreas"] = Json::array(); },
     {L1 + "Track/Section1 (TrackController).parkAreas: expected the section's spots, found none"}},
    {"WayPointInTwoGates", "levels/Level1.json",
     [](Json& d) {
         // GateFinal already lists the way points of Spot1 to Spot3, as GateWithoutWayPoints
         // shows. Handing Spot2's to Gate1 as well makes the count 2, and the line is reported on
         // the spot rather than on either gate.
         Override(Object(d, "Track/Section1/Gates/Gate1"), "", "Game.EnemyTrackPoint",
                  {{"points", {"Track/Section1/Spots/Spot2/WayPoint"}}});
     },
     {L1 + "Track/Section1/Spots/Spot2 (ParkArea).enemyWayPoint: expected a way point listed by one gate, found "
           "Level1/Track/Section1/Spots/Spot2/WayPoint in 2"}},
    {"GateWithoutWayPoints", "levels/Level1.json",
     [](Json& d) {
         // One emptied list breaks two rules. The three spots lose the gate that listed their way
         // points, and the gate itself has nothing to hand out, so four lines are expected, the
         // spots before the gate.
         Override(Object(d, "Track/Section1/Gates/GateFinal"), "", "Game.EnemyTrackPoint", {{"points", Json::array()}});
     },
     {L1 + "Track/Section1/Spots/Spot1 (ParkArea).enemyWayPoint: expected a way point listed by one gate, found "
           "Level1/Track/Section1/Spots/Spot1/WayPoint in none",
      L1 + "Track/Section1/Spots/Spot2 (ParkArea).enemyWayPoint: expected a way point listed by one gate, found "
           "Level1/Track/Section1/Spots/Spot2/WayPoint in none",
      L1 + "Track/Section1/Spots/Spot3 (ParkArea).enemyWayPoint: expected a way point listed by one gate, found "
           "Level1/Track/Section1/Spots/Spot3/WayPoint in none",
      L1 + "Track/Section1/Gates/GateFinal (Game.EnemyTrackPoint).points: expected the way points the gate hands out, "
           "found none"}},
    {"CheckPointOutsideEveryGate", "levels/Level2.json",
     [](Json& d) {
         // Written by hand because Override always names a component, and this entry moves a child
         // object. The position is local to the check point: z 0 here is reported as 38, while x
         // 30 takes the point out of the gates.
         Object(d, "Track/Section1/CheckPoints/CheckPoint1")["overrides"].push_back(
             {{"path", "Point"}, {"position", {30, 0.6, 0}}});
     },
     {L2 + "Track/Section1/CheckPoints/CheckPoint1 (CheckPoint).point: expected a place inside a gate with way points, "
           "found Level2/Track/Section1/CheckPoints/CheckPoint1/Point at (30, 0.6, 38) in none: an opponent coming "
           "back there gets no target"}},
    {"LastSectionSpotLeadsOn", "levels/Level1.json",
     [](Json& d) {
         // Level1's Section1 is its last section. The start point used here exists, so the path
         // resolves and the rule about the last section is the only one to speak.
         Override(Object(d, "Track/Section1/Spots/Spot1"), "", "ParkArea", {{"nextPoint", "Track/Section1/Start"}});
     },
     {L1 + "Track/Section1/Spots/Spot1 (ParkArea).nextPoint: expected none in the last section, found "
           "Level1/Track/Section1/Start: parking there wins"}},
    {"SpotLeadsNowhere", "levels/Level2.json",
     [](Json& d) { Override(Object(d, "Track/Section1/Spots/Spot1"), "", "ParkArea", {{"nextPoint", nullptr}}); },
     {L2 + "Track/Section1/Spots/Spot1 (ParkArea).nextPoint: expected the next section's start, found none"}},
    {"SectionNotLinkedToTheNext", "levels/Level2.json",
     [](Json& d) { Fields(Object(d, "Track/Section1"), "TrackController")["nextTrack"] = nullptr; },
     {L2 + "Track/Section1 (TrackController).nextTrack: expected Level2/Track/Section2, the next section in "
           "Level2/Track, found none"}},
    {"SectionTheTrackMasterMisses", "levels/Level2.json",
     [](Json& d) { Fields(Object(d, "Track"), "Game.TrackMaster")["tracks"].erase(1); },
     {L2 + "Track/Section1 (TrackController).nextTrack: expected none on the last section, found "
           "Level2/Track/Section2: parking in the last section wins",
      L2 + "Track/Section1/Spots/Spot1 (ParkArea).nextPoint: expected none in the last section, found "
           "Level2/Track/Section2/Start: parking there wins",
      L2 + "Track/Section1/Spots/Spot2 (ParkArea).nextPoint: expected none in the last section, found "
           "Level2/Track/Section2/Start: parking there wins",
      L2 + "Track/Section1/Spots/Spot3 (ParkArea).nextPoint: expected none in the last section, found "
           "Level2/Track/Section2/Start: parking there wins",
      L2 + "Track/Section2 (TrackController): expected to be listed in Level2/Track (Game.TrackMaster).tracks, found "
           "it missing: nobody races this section"}},
    // Opponents' straight lines: a hazard standing on one is reported, a sweeper passing over it is not.
    {"HazardOnAnOpponentsLine", "levels/Level2.json",
     [](Json& d) {
         // Both props go into the same section, but one line is expected. Hazard9 stands still at
         // x 1.5, z 30, while Sweeper9 moves between x -5 and 5 at z 12; a line naming the sweeper
         // would fail the comparison.
         Json& props = Object(d, "Track/Section1/Props")["children"];
         props.push_back({{"template", "templates/track/Hazard"}, {"name", "Hazard9"}, {"position", {1.5, 0, 30}}});
         props.push_back({{"template", "templates/track/Hazard"},
                          {"name", "Sweeper9"},
                          {"position", {0, 0, 12}},
                          {"components",
                           {{{"type", "SineMoveAnimation"},
                             {"fields", {{"speed", 0.5}, {"startPos", {-5, 0, 12}}, {"endPos", {5, 0, 12}}}}}}}});
     },
     {L2 + "Track/Section1/Gates/Gate1 (Game.EnemyTrackPoint).points[2]: expected a clear straight line to "
           "Level2/Track/Section1/Gates/Gate1/WayPoint3, found a hazard on it, Level2/Track/Section1/Props/Hazard9: "
           "opponents heading there run into it"}},
    // A pool part of the way across is reported; a channel over the whole width (after a ramp) is jumped.
    {"PoolOnAnOpponentsLine", "levels/Level2.json",
     [](Json& d) {
         // This refers to the children array itself, so it stays valid while props are added to
         // it.
         Json& props = Object(d, "Track/Section1/Props")["children"];
         // Builds an instance of the water template that differs in place and collider width only;
         // height 2 and depth 3 are the same for both. The extra pair of braces around the
         // override makes "overrides" a list holding one object.
         const auto water = [](const char* name, double x, double z, double width) {
             return Json{{"template", "templates/track/Water"},
                         {"name", name},
                         {"position", {x, 0, z}},
                         {"overrides", {{{"component", "Platform.BoxCollider"}, {"fields", {{"size", {width, 2, 3}}}}}}}};
         };
         // Pool9 is 2 wide and off to one side, Channel9 is 20 wide and centred on x 0. Only the
         // first may be reported, so the pair pins the difference between going around water and
         // jumping it.
         props.push_back(water("Pool9", -2, 30, 2));
         props.push_back(water("Channel9", 0, 27, 20));
     },
     {L2 + "Track/Section1/Gates/Gate1 (Game.EnemyTrackPoint).points[0]: expected a clear straight line to "
           "Level2/Track/Section1/Gates/Gate1/WayPoint1, found water on it, Level2/Track/Section1/Props/Pool9: "
           "opponents heading there run into it"}},
    // A wall between the last gate and the spots: only the line to the spot behind it is blocked.
    {"WallOnAnOpponentsLine", "levels/Level2.json",
     [](Json& d) {
         // An object without a template, carrying nothing but a box collider 1.6 wide. GateFinal's
         // points[0] leads to Spot1; lines to the other spots must stay unreported.
         Object(d, "Track/Section1/Props")["children"].push_back(
             {{"name", "Block9"},
              {"position", {-1.2, 0.75, 44}},
              {"components", {{{"type", "Platform.BoxCollider"}, {"fields", {{"size", {1.6, 1.5, 1}}}}}}}});
     },
     {L2 + "Track/Section1/Gates/GateFinal (Game.EnemyTrackPoint).points[0]: expected a clear straight line to "
           "Level2/Track/Section1/Spots/Spot1/WayPoint, found a wall on it, Level2/Track/Section1/Props/Block9: "
           "opponents heading there run into it"}},
    // The loader's line names the cause; the rule that finds the start point empty says nothing more.
    {"PathThatNamesNothing", "levels/Level1.json",
     [](Json& d) {
         // The car belongs to the Player instance's template, so its field is reached by an
         // override with a path.
         Override(Object(d, "Player"), "Cars/Car1", "Game.CarCheckPointController", {{"checkPoint", "Track/Nowhere"}});
     },
     {L1 + "Player/Cars/Car1 (Game.CarCheckPointController).checkPoint: expected an object at path 'Track/Nowhere', "
           "found none"}},
    {"LevelMissingFromTheManager", "assets/LevelManager.json",
     [](Json& d) { d["fields"]["levelTemplates"].erase(3); },
     {Manager + "levelTemplates: expected every level, found \"levels/Level4\" missing: it is never played"}},
    {"LoopStartBeyondTheLevels", "assets/LevelManager.json", [](Json& d) { d["fields"]["loopStartIndex"] = 20; },
     {Manager + "loopStartIndex: expected a level index from 0 to 19, found 20"}},
    {"ListedTemplateIsNoLevel", "assets/LevelManager.json",
     [](Json& d) { d["fields"]["levelTemplates"].push_back("templates/track/Ramp"); },
     {Manager + "levelTemplates[20]: expected a level (a Game.Level on its root), found \"templates/track/Ramp\" without one"}},
    {"ListedLevelThatIsNotThere", "assets/LevelManager.json",
     [](Json& d) { d["fields"]["levelTemplates"][4] = "levels/Level99"; },
     {Manager + "levelTemplates[4]: expected a template \"levels/Level99\", found none (content/levels/Level99.json is "
                "missing)",
      Manager + "levelTemplates: expected every level, found \"levels/Level5\" missing: it is never played"}},
    {"LevelSceneThatIsNotThere", "assets/LevelManager.json",
     [](Json& d) { d["fields"]["templateLevelScene"]["scenePath"] = "scenes/Gone.json"; },
     {Manager + "templateLevelScene.scenePath: expected a scene file or a scene the project names, found "
                "\"scenes/Gone.json\", which names nothing"}},
    {"ProjectSceneThatIsNotThere", "project.json", [](Json& d) { d["scenes"]["Extra"] = "scenes/Extra.json"; },
     {"content/project.json: scenes.Extra: expected a scene file, found none (content/scenes/Extra.json is missing)"}},
    {"CountOutOfRange", "assets/PoolingAsset.json",
     [](Json& d) { d["fields"]["poolObjects"][0]["objectCount"] = -1; },
     {"content/assets/PoolingAsset.json: PoolingAsset (Zo.Managers.Pool.PoolingAsset).poolObjects[0].objectCount: "
      "expected an int from 0 to 1000, found an int (-1)"}},
    {"UnknownComponentType", "templates/track/Ramp.json",
     [](Json& d) { d["components"].push_back({{"type", "Game.NoSuchThing"}}); },
     {"content/templates/track/Ramp.json: Ramp.components[2].type: expected a registered component type, found "
      "unknown type \"Game.NoSuchThing\"; the component is skipped"}},
};

// The base supplies the directory, the interface supplies the row of kBroken. Each row therefore
// works on its own copy of the content.
class BrokenContent : public Testing::TempDirTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenContent, IsReportedWithItsExactLine) {
    const BrokenCase& c = GetParam();
    // The copy is again called "content", the name the expected lines start with.
    const fs::path root = dir / "content";
    fs::copy(kContent, root, fs::copy_options::recursive);
    // The copied file is parsed, edited and written back before the check runs; the other files
    // stay as copied, so what is reported comes from this one edit.
    Json doc = Read(root / c.file);
    c.edit(doc);
    Write(root / c.file, doc);

    const auto check = Zo::Boot::ValidateContent(root.string());
    // Compares the whole list in order, so a missing, extra or reworded line fails, and the
    // message shows what was found.
    EXPECT_EQ(check.errors, c.expected) << Lines(check.errors);
    EXPECT_FALSE(check.Ok());
}

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Faults, BrokenContent, ::testing::ValuesIn(kBroken),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AuthoredContent, ValidatesClean) {
    const auto check = Zo::Boot::ValidateContent(kContent);
    EXPECT_TRUE(check.Ok()) << Lines(check.errors);
    // Every file was read: the five levels and the level manager among them.
    size_t json = 0;
    // Adds 1 for each path ending in .json and 0 for the rest. Comparing this count with the
    // check's own catches a file it passed over, which an empty error list alone would not reveal.
    for (const auto& e : fs::recursive_directory_iterator(kContent)) json += e.path().extension() == ".json";
    EXPECT_EQ(check.files, static_cast<int>(json));
    EXPECT_EQ(check.Summary(), kContent + ": " + std::to_string(json) + " files checked, no errors");
}

// Faults in several files, one of which is not even JSON: each is reported, none hides another,
// and every use of the broken file says which file it is. The lines come file by file.
class ManyFaults : public Testing::TempDirTest {};

TEST_F(ManyFaults, AreAllReportedAtOnceFileByFile) {
    const fs::path root = dir / "content";
    fs::copy(kContent, root, fs::copy_options::recursive);
    // The text stops after the colon, so parsing fails on its first line.
    Testing::WriteFile((root / "assets/Sky.json").string(), "{\"type\": ");
    Json level = Read(root / "levels/Level3.json");
    // Section2 is broken before Section1, yet Section1's line is expected first: the order comes
    // from the check, not from the edits.
    Fields(Object(level, "Track/Section2"), "TrackController")["cars"] = Json::array();
    Fields(Object(level, "Track/Section1"), "TrackController")["nextTrack"] = "Track/Section9";
    Write(root / "levels/Level3.json", level);

    const auto check = Zo::Boot::ValidateContent(root.string());
    // The first error is indexed next, so an empty list has to end the test here.
    ASSERT_FALSE(check.errors.empty());
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the parser's own wording open.
    EXPECT_EQ(check.errors[0].rfind("content/assets/Sky.json: expected valid JSON, found a parse error at line 1", 0), 0u)
        << check.errors[0];
    const std::vector<std::string> level3 = {
        "content/levels/Level3.json: Level3/Track/Section1 (TrackController).nextTrack: expected an object at path "
        "'Track/Section9', found none",
        "content/levels/Level3.json: Level3/Track/Section2 (TrackController).cars: expected every car's owner, found none"};
    std::vector<std::string> found3;
    std::string lastFile;
    std::vector<std::string> files;
    // Starts at 1 because the first error, the broken file's own, was checked above.
    for (size_t i = 1; i < check.errors.size(); ++i) {
        const std::string& e = check.errors[i];
        const std::string file = e.substr(0, e.find(": "));
        // Notes a file only when it differs from the line before. Lines of one file split by
        // another's would enter it twice and break the sorted order checked below.
        if (file != lastFile) files.push_back(lastFile = file);
        // Skipped only after its file was noted, so users of the sky count for the order too. What
        // remains must be exactly Level3's two faults.
        if (e.ends_with("(content/assets/Sky.json is not valid JSON)")) continue;
        found3.push_back(e);
    }
    EXPECT_EQ(found3, level3) << Lines(check.errors);
    // Each of the twenty levels uses the sky twice (camera and colour controller).
    EXPECT_EQ(check.errors.size(), 1 + level3.size() + 2 * 20) << Lines(check.errors);
    EXPECT_TRUE(std::is_sorted(files.begin(), files.end())) << Lines(check.errors);
    EXPECT_EQ(std::adjacent_find(files.begin(), files.end()), files.end()) << Lines(check.errors);
    // The summary names the full root path, unlike the error lines, and counts every error: 1 + 2
    // + 40 = 43.
    EXPECT_EQ(check.Summary(), root.string() + ": " + std::to_string(check.files) + " files checked, " +
                                   std::to_string(check.errors.size()) + " errors");
}

}  // namespace
