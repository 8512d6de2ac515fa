/*
 * Exercises how an interactive object subscribes to its collider and which contacts it hands to
 * its two Interact overloads. Probe records the collider from each call, and MakeProbe puts it on
 * a box that is either a trigger or a solid wall. Most tests choose a filter first, then bring a
 * car to the box by teleport or by driving, step the world and read the recorded pointers. The
 * layer mask table at the end needs no world.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "track/InteractiveObject.h"
#include "track/LayerMaskExtension.h"
#include "track/support/TrackWorld.h"

using namespace TrackTest;
using Platform::LayerMask;

namespace {

// Counts what reaches the two Interact overloads; the test picks the filter.
class Probe : public Game::Interactive::InteractiveObject {
public:
    void WatchLayers(LayerMask layers) { Setup(layers); }
    void WatchTag(const std::string& tag) { Setup(tag); }
    // Returned by value, so a test can still query the connection once the probe itself is gone.
    Platform::Connection Handle() const { return ColliderConnection; }

    std::vector<Platform::Collider*> triggers;
    std::vector<Platform::Collider*> collisions;

protected:
    void Interact(Platform::Collider* other) override { triggers.push_back(other); }
    void Interact(const Platform::Collision& collision) override { collisions.push_back(collision.collider); }
};

LayerMask Mask(std::initializer_list<std::string_view> names) { return LayerMask::GetMask(names); }

// The collider goes on before the probe, because a probe that finds none at Setup watches nothing.
// With a height of 3 and its centre at 1.5, the box stands on the object's own position.
Probe* MakeProbe(Vector3 position, bool trigger) {
    GameObject* go = GameObject::Create("Probe");
    go->SetLayer(Platform::Layers::NameToLayer(trigger ? "Trigger" : "Default"));
    go->GetTransform()->SetPosition(position);
    auto* box = go->AddComponent<Platform::BoxCollider>();
    box->isTrigger = trigger;
    box->size = Vector3{6, 3, 1};
    box->center = Vector3{0, 1.5f, 0};
    return go->AddComponent<Probe>();
}

struct FilterCase {
    const char* name;
    // Applied in order: a later Setup replaces an earlier one.
    std::vector<std::string> setups;  // "layers:A,B" or "tag:T"
    int expected;                     // Interact calls for one car parked inside for a while
};

class InteractiveFilterTest : public TrackFixture, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(InteractiveFilterTest, OneEntryOfTheCarReachesInteractOnlyThroughTheLastFilter) {
    const FilterCase& c = GetParam();
    Car car = world.SpawnCar(Vector3{0, 0.6f, 0});
    Probe* probe = MakeProbe(Vector3{0, 0, 10}, true);
    for (const std::string& s : c.setups) {
        if (s.rfind("tag:", 0) == 0) {
            probe->WatchTag(s.substr(4));
        } else {
            std::vector<std::string> names;
            // Starts at 7, just past "layers:". For "layers:CarBody,CarRigid" the comma at 14 ends
            // the first name, the second runs from 15 to the end at 23, and at becomes 24, which
            // stops the loop.
            for (size_t at = 7, next; at <= s.size(); at = next + 1) {
                next = s.find(',', at);
                if (next == std::string::npos) next = s.size();
                names.push_back(s.substr(at, next - at));
            }
            uint32_t bits = 0;
            for (const auto& n : names) bits |= 1u << Platform::Layers::NameToLayer(n);
            probe->WatchLayers(LayerMask(bits));
        }
    }
    // Holds for the cases that expect no calls too: the filter decides what gets through, not
    // whether the subscription exists.
    EXPECT_TRUE(probe->IsWatching());

    // The car enters after the last Setup, so no earlier filter can have let an entry through.
    world.Teleport(car, Vector3{0, 0.6f, 10});
    world.StepSeconds(1.0f);  // stays inside for 50 steps
    // The car stays inside for many steps, so a count of 1 also shows that staying is not reported
    // again. The assertion guards the indexing below.
    ASSERT_EQ(static_cast<int>(probe->triggers.size()), c.expected);
    for (Platform::Collider* other : probe->triggers)
        EXPECT_TRUE(other == car.physics->CarCollider() || other == car.physics->ballCollider.Get());
    // Two calls must come from two different colliders of the car, not from one reported twice.
    if (c.expected == 2) {
        EXPECT_NE(probe->triggers[0], probe->triggers[1]);
    }
    EXPECT_TRUE(probe->collisions.empty());
}

// SameSetupTwice would give 2 if a second Setup added a subscription instead of replacing the
// first. The names become test name suffixes, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Filters, InteractiveFilterTest,
    ::testing::Values(FilterCase{"MaskWithTheCarBody", {"layers:CarBody"}, 1},
                      FilterCase{"MaskWithoutTheCar", {"layers:Ground,Trigger"}, 0},
                      FilterCase{"MaskOfBothCarLayers", {"layers:CarBody,CarRigid"}, 2},
                      FilterCase{"TagOfCars", {"tag:Cars"}, 1},
                      FilterCase{"OtherTag", {"tag:TrafficProp"}, 0},
                      FilterCase{"SameSetupTwice", {"layers:CarBody", "layers:CarBody"}, 1},
                      FilterCase{"MatchingThenExcluding", {"layers:CarBody", "tag:TrafficProp"}, 0},
                      FilterCase{"ExcludingThenMatching", {"layers:Ground", "tag:Cars"}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrackFixture, ASolidObjectReportsCollisionsNotTriggerEntries) {
    Car car = world.SpawnCar(Vector3{0, 0.6f, 0});
    Probe* wall = MakeProbe(Vector3{0, 0, 8}, false);
    wall->WatchLayers(Mask({"CarBody"}));
    car.physics->SetDrive(true);
    world.StepSeconds(1.5f);
    ASSERT_FALSE(wall->collisions.empty());
    EXPECT_EQ(wall->collisions.front(), car.physics->CarCollider());
    EXPECT_TRUE(wall->triggers.empty());
    EXPECT_LT(car.Position().z, 8.0f) << "the wall is solid";
}

TEST_F(TrackFixture, WithoutAColliderSetupWatchesNothing) {
    GameObject* go = GameObject::Create("Bare");
    Probe* probe = go->AddComponent<Probe>();
    // The widest mask rules out the filter as the reason for not watching.
    probe->WatchLayers(LayerMask::Everything());
    EXPECT_FALSE(probe->IsWatching());
    EXPECT_EQ(probe->GetCollider(), nullptr);
}

TEST_F(TrackFixture, TheSubscriptionOutlivesDisablingAndEndsWithTheObject) {
    Car car = world.SpawnCar(Vector3{0, 0.6f, 0});
    Probe* probe = MakeProbe(Vector3{0, 0, 10}, true);
    probe->WatchLayers(Mask({"CarBody"}));
    probe->GetGameObject()->SetActive(false);
    probe->GetGameObject()->SetActive(true);
    EXPECT_TRUE(probe->IsWatching());
    world.Teleport(car, Vector3{0, 0.6f, 10});
    world.Step(3);
    // A subscription lost by the toggle would give 0 here, and one added twice would give 2.
    EXPECT_EQ(probe->triggers.size(), 1u);

    // Taken before Destroy, since the probe must not be used afterwards.
    const Platform::Connection handle = probe->Handle();
    Platform::Destroy(probe->GetGameObject());
    world.Step();
    EXPECT_FALSE(handle.IsConnected());
}

TEST(LayerMaskExtensionTest, ContainsTestsTheLayersBit) {
    struct Case {
        uint32_t mask;
        int layer;
        bool expected;
    };
    // Layers -1 and 32 are refused even with all 32 bits set, so the range has to be checked
    // before shifting. 0x7FFFFFFF lacks just bit 31.
    const Case cases[] = {
        {1u << 10, 10, true}, {1u << 10, 9, false}, {0xFFFFFFFFu, 31, true}, {0x7FFFFFFFu, 31, false},
        {1u, 0, true},        {0xFFFFFFFFu, -1, false}, {0xFFFFFFFFu, 32, false}, {0u, 5, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Zo::Extensions::LayerMaskExtension::Contains(LayerMask(c.mask), c.layer), c.expected)
            << "mask " << c.mask << " layer " << c.layer;
}

}  // namespace
