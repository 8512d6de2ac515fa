// The car variants (the other player cars, the opponent's car, their parked and exploded copies)
// are written as the base car with overrides: each must load as the base with exactly those
// values changed.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "platform/content/ContentWriter.h"
#include "platform/core/TypeRegistry.h"
#include "track/support/TrackWorld.h"

namespace {

using Json = nlohmann::json;
using Saved = std::map<std::string, Json>;

// One entry per saved value: "Car/HandlingPivot/Body|Platform.MeshRenderer#0|materials" for a
// field, "Winner|active" for an object's own value; the root's path is ".".
void Flatten(const Json& object, const std::string& path, Saved& out) {
    // An object's own values are written for each object, changed or not, so that two flattened
    // objects can be compared key by key.
    for (const char* key : {"name", "active", "layer", "tag", "position", "rotation", "scale"})
        out[path + "|" + key] = object[key];
    // Numbers components of one type in their order on the object: the first Rigidbody is "#0", a
    // second would be "#1". The count starts afresh for each object.
    std::map<std::string, int> seen;
    for (const Json& c : object["components"]) {
        std::string type = c["type"].get<std::string>();
        std::string at = path + "|" + type + "#" + std::to_string(seen[type]++);
        out[at + "|enabled"] = c["enabled"];
        for (auto f = c["fields"].begin(); f != c["fields"].end(); ++f) out[at + "|" + f.key()] = f.value();
    }
    // The root's "." is left out of child paths, so a child is "Winner" and its child
    // "Winner/Body". Siblings are told apart by name alone.
    for (const Json& child : object["children"])
        Flatten(child, (path == "." ? "" : path + "/") + child["name"].get<std::string>(), out);
}

// What a variant file says it changes, in the keys Flatten uses.
std::set<std::string> OverriddenKeys(const Json& variant) {
    std::set<std::string> keys;
    // A name at the top of the variant file renames the root, so it maps to the root's key even
    // though it is not among the overrides.
    if (variant.contains("name")) keys.insert(".|name");
    for (const Json& o : variant["overrides"]) {
        std::string path = o.value("path", std::string("."));
        for (const char* key : {"name", "active", "layer", "tag", "position", "rotation", "scale"})
            if (o.contains(key)) keys.insert(path + "|" + key);
        // An override without a component only touches the object's own values, which are already
        // collected above.
        if (!o.contains("component")) continue;
        // The file may name a type differently from the saved form, so the registry's name is used
        // where the type is found; otherwise the keys of the two sides would not meet. An unknown
        // type keeps the name as written.
        const Platform::TypeInfo* type = Platform::TypeRegistry::Get().FindByName(o["component"].get<std::string>());
        std::string name = type ? type->name : o["component"].get<std::string>();
        // A missing index means 0, which matches the numbering in Flatten.
        std::string at = path + "|" + name + "#" + std::to_string(o.value("index", 0));
        if (o.contains("enabled")) keys.insert(at + "|enabled");
        for (auto f = o["fields"].begin(); f != o["fields"].end(); ++f) keys.insert(at + "|" + f.key());
    }
    return keys;
}

Json ReadFile(const std::string& relative) {
    std::ifstream in(std::string(LASTSPOT_SOURCE_DIR) + "/content/" + relative);
    // With exceptions turned off, a missing or malformed file yields a discarded value, which the
    // caller catches through is_object.
    return Json::parse(in, nullptr, false);
}

class CarVariantsTest : public ::testing::Test {
protected:
    Saved Load(const std::string& path) {
        Saved out;
        Platform::GameObject* tpl = world.content->GetTemplate(path);
        // Reports the failure and returns an empty map, because a fatal gtest assertion cannot be
        // used in a function that returns a value. Callers have to check for the empty result.
        if (!tpl) {
            ADD_FAILURE() << "no template " << path;
            return out;
        }
        Flatten(Platform::SaveObject(*tpl), ".", out);
        return out;
    }
    TrackTest::TrackWorld world;
};

TEST_F(CarVariantsTest, EachVariantIsItsBaseWithExactlyTheOverridesItNames) {
    const struct {
        const char* variant;
        const char* base;
    } variants[] = {{"Car2", "Car1"},
                    {"Car3", "Car1"},
                    {"Car4", "Car1"},
                    {"Car5", "Car1"},
                    {"EnemyCar", "Car1"},
                    {"Car2Parked", "Car1Parked"},
                    {"Car3Parked", "Car1Parked"},
                    {"Car4Parked", "Car1Parked"},
                    {"Car5Parked", "Car1Parked"},
                    {"EnemyParked", "Car1Parked"},
                    {"Car2Exploded", "Car1Exploded"},
                    {"Car3Exploded", "Car1Exploded"},
                    {"Car4Exploded", "Car1Exploded"},
                    {"Car5Exploded", "Car1Exploded"}};
    for (const auto& v : variants) {
        SCOPED_TRACE(v.variant);
        const std::string variantPath = std::string("templates/cars/") + v.variant;
        const std::string basePath = std::string("templates/cars/") + v.base;
        Json file = ReadFile(variantPath + ".json");
        ASSERT_TRUE(file.is_object());
        EXPECT_EQ(file.value("template", std::string()), basePath);

        // Errors gathered earlier are dropped, so those checked below come from these two loads.
        world.content->ClearErrors();
        Saved base = Load(basePath);
        Saved variant = Load(variantPath);
        EXPECT_TRUE(world.content->Errors().empty()) << world.content->Errors().front();
        // Without this, a base that failed to load would make all of the variant's values look
        // like changes.
        ASSERT_FALSE(base.empty());

        std::set<std::string> changed;
        // Collects keys whose value differs and keys that only the variant has; the second loop
        // adds those only the base has.
        for (const auto& [key, value] : variant) {
            auto b = base.find(key);
            if (b == base.end() || b->second != value) changed.insert(key);
        }
        for (const auto& [key, value] : base)
            if (!variant.count(key)) changed.insert(key);
        // Equality works in both directions: a change the file does not name fails, and so does an
        // override that merely repeats the base's value, since it is named but changes nothing.
        EXPECT_EQ(changed, OverriddenKeys(file));
    }
}

TEST_F(CarVariantsTest, VariantsCarryTheirOwnValuesAndTheBasesOthers) {
    // The other test would accept a wrong number as long as the file names it; this table pins
    // actual values, along with some that must come through from the base untouched.
    const struct {
        const char* variant;
        const char* key;
        Json expected;
    } values[] = {
        {"Car1", ".|Game.ArcadeCarPhysics#0|maxSpeed", 14.0},
        {"Car2", ".|Game.ArcadeCarPhysics#0|maxSpeed", 14.5},
        {"Car2", ".|Game.ArcadeCarPhysics#0|drag", 2.0},  // as the base
        {"Car3", ".|Platform.Rigidbody#0|drag", 2.2f},
        {"Car5", ".|Game.ArcadeCarPhysics#0|steerTransitionSpeed", 7.0},
        {"Car4", ".|Game.CarHealthController#0|explodedCarId", "Car4Exploded"},
        {"Car4", ".|Game.CarHealthController#0|explosionId", "Explosion"},  // as the base
        {"EnemyCar", ".|Game.ArcadeCarPhysics#0|isPlayer", false},
        {"EnemyCar", ".|CarParkController#0|parkedCarId", "TitanZ1Parked"},
        {"EnemyCar", ".|Game.CarAudio#0|volumeMultiplier", 0.6f},
        {"EnemyCar", "Winner/Body|Platform.MeshRenderer#0|materials", Json::array({"EnemyCarPaint"})},
        {"Car3Parked", "Car/HandlingPivot/Body|Platform.MeshRenderer#0|materials", Json::array({"Car3Paint"})},
        {"Car3Parked", ".|Zo.Managers.Pool.PoolElement#0|poolId", "Car3Parked"},
        {"Car3Parked", ".|layer", "ParkedCar"},  // as the base
        {"Car5Exploded", ".|Zo.Managers.Pool.PoolElement#0|poolId", "Car5Exploded"},
        {"Car5Exploded", "Car/HandlingPivot/Body|Platform.MeshRenderer#0|materials", Json::array({"WreckPaint"})},
        {"Car5Exploded", ".|name", "Car5Exploded"},
    };
    world.content->ClearErrors();
    for (const auto& v : values) {
        SCOPED_TRACE(std::string(v.variant) + " " + v.key);
        Saved saved = Load(std::string("templates/cars/") + v.variant);
        auto it = saved.find(v.key);
        ASSERT_NE(it, saved.end());
        // Decimal values are compared as floats, since 2.2f kept as a double is not exactly 2.2.
        // Names, flags and lists must match exactly.
        if (v.expected.is_number_float()) EXPECT_FLOAT_EQ(it->second.get<float>(), v.expected.get<float>());
        else EXPECT_EQ(it->second, v.expected);
    }
    EXPECT_TRUE(world.content->Errors().empty()) << world.content->Errors().front();
}

}  // namespace
