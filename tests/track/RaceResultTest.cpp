// Track sections: who goes on, who wins, who is out; the podium; the opponents' way points.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "car/ArcadeCarPhysics.h"
#include "car/CarController.h"
#include "core/utility/GameRandom.h"
#include "platform/devices/Random.h"
#include "track/EnemyTrackPoint.h"
#include "track/TrackController.h"
#include "track/TrackMaster.h"
#include "track/WayPoint.h"
#include "track/support/RaceWorld.h"

using namespace RaceTest;

namespace {

TrackController* Section(const std::string& name) {
    return GameObject::Create(name)->AddComponent<TrackController>();
}

// Four cars compete for three spots, so exactly one is left when the section is full. The same
// parks run twice, with and without a next section, because only a last section turns a park into
// a victory.
TEST_F(RaceFixture, FullSectionEliminatesTheCarsLeftAndTheLastSectionMakesEveryParkAWin) {
    for (bool lastSection : {false, true}) {
        SCOPED_TRACE(lastSection ? "last section" : "section with a next one");
        std::array<RaceCar, 4> cars;
        std::array<ParkArea*, 3> spots{};
        TrackController* section = Section("Section");
        for (size_t i = 0; i < cars.size(); ++i) {
            // The cars stand at x -9, -3, 3 and 9 and the spots at -6, 0 and 6. The sign of z
            // keeps the two runs apart in the shared world.
            cars[i] = world.Spawn("EnemyCar", {-9.0f + 6.0f * static_cast<float>(i), 0, lastSection ? 40.0f : -40.0f});
            RaceWorld::Count(cars[i]);
            section->cars.emplace_back(cars[i].owner);
        }
        for (size_t i = 0; i < spots.size(); ++i) {
            spots[i] = world.Spot({-6.0f + 6.0f * static_cast<float>(i), 0, lastSection ? 60.0f : -60.0f}, {{5, 30, 1, 1}});
            section->parkAreas.emplace_back(spots[i]);
        }
        // A section whose nextTrack stays unset is the last one.
        if (!lastSection) section->nextTrack = Section("Next");
        world.Step();  // the section hooks its spots on its first frame

        // Parks out of list order: the rule goes by who parked, not by position.
        const size_t order[] = {2, 0, 1};
        for (size_t k = 0; k < 3; ++k) {
            spots[k]->Park(cars[order[k]].controller, false);
            EXPECT_EQ(section->parkAreasCount, static_cast<int>(k + 1));
            // Nothing happens to the car left over until the third park fills the section; only
            // then is it eliminated.
            EXPECT_EQ(cars[3].eliminations, k < 2 ? 0 : 1) << "after park " << k + 1;
        }
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(cars[i].victories, lastSection ? 1 : 0) << "car " << i;
            EXPECT_EQ(cars[i].eliminations, 0) << "car " << i;
        }
        EXPECT_EQ(cars[3].victories, 0);
        EXPECT_FALSE(cars[3].physics->canControl);
        ASSERT_EQ(section->completedCars.size(), 3u);
        // Completed cars are kept in the order of parking, here 2, 0, 1, which the choice of
        // winners relies on.
        for (size_t k = 0; k < 3; ++k) EXPECT_EQ(section->completedCars[k].Get(), cars[order[k]].owner);
        // A parked car moves out of the section's list, so what remains there is the one that
        // found no spot.
        ASSERT_EQ(section->cars.size(), 1u);
        EXPECT_EQ(section->cars[0].Get(), cars[3].owner);
    }
}

TEST_F(RaceFixture, WinnersAreTheFirstSectionsParkersPaddedWithItsOtherCarsThenLaterSections) {
    std::array<TestOwner*, 5> o{};
    const char* names = "ABCDE";
    for (size_t i = 0; i < o.size(); ++i) o[i] = GameObject::Create(std::string(1, names[i]))->AddComponent<TestOwner>();
    const auto A = o[0], B = o[1], C = o[2], D = o[3], E = o[4];
    using Owners = std::vector<TestOwner*>;
    struct SectionData {
        Owners completed, left;
    };
    // In the first case A parked and B and C fill the places, so neither D nor the next section is
    // reached. In the third, the first section yields only A; the next adds B, skips the repeated
    // A and takes C, which makes three. In the last only two distinct owners exist, and the result
    // is shorter instead of padded with nulls.
    struct Case {
        const char* what;
        std::vector<SectionData> sections;
        Owners winners;
    } cases[] = {
        {"first section decides", {{{A}, {B, C, D}}, {{E}, {}}}, {A, B, C}},
        {"parkers first, in park order", {{{C, A, B, D}, {E}}}, {C, A, B}},
        {"short first section, repeats skipped", {{{A}, {}}, {{B, A}, {C, D}}}, {A, B, C}},
        {"fewer than three owners in all", {{{A}, {}}, {{A}, {B}}}, {A, B}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new master for each case sees only the sections added to its own list, although those
        // of earlier cases still exist.
        auto* master = GameObject::Create("TrackMaster")->AddComponent<Game::TrackMaster>();
        for (const SectionData& s : c.sections) {
            TrackController* section = Section("Section");
            for (TestOwner* owner : s.completed) section->completedCars.emplace_back(owner);
            for (TestOwner* owner : s.left) section->cars.emplace_back(owner);
            // A section never offers more than three cars, even where four have parked.
            EXPECT_LE(section->GetBestCars().size(), 3u);
            // The order of this list is the order in which sections are asked for winners.
            master->tracks.emplace_back(section);
        }
        const std::vector<Game::BaseController*> winners = master->GetWinners();
        ASSERT_EQ(winners.size(), c.winners.size());
        for (size_t i = 0; i < winners.size(); ++i) EXPECT_EQ(winners[i], c.winners[i]) << "place " << i;
    }
}

// A track point made in code, switched on only once its list is set, as the loader does.
Game::EnemyTrackPoint* TrackPoint(const std::string& name, std::vector<Game::WayPoint*> points) {
    GameObject* go = GameObject::Create(name);
    go->SetActive(false);
    auto* tp = go->AddComponent<Game::EnemyTrackPoint>();
    for (Game::WayPoint* p : points) tp->points.emplace_back(p);
    go->SetActive(true);
    return tp;
}

TEST_F(RaceFixture, WayPointListedTwiceBelongsToTheLaterTrackPointAndLeavesOnlyItsList) {
    auto* shared = GameObject::Create("Shared")->AddComponent<Game::WayPoint>();
    auto* own = GameObject::Create("Own")->AddComponent<Game::WayPoint>();
    Game::EnemyTrackPoint* first = TrackPoint("First", {shared, own});
    // Made second, so it takes over the shared way point, while the first keeps its own.
    Game::EnemyTrackPoint* later = TrackPoint("Later", {shared});
    EXPECT_EQ(shared->GetEnemyTrackPoint(), later);
    EXPECT_EQ(own->GetEnemyTrackPoint(), first);

    // Only the track point that owns the way point drops it. The earlier one still lists it, so an
    // entry in a points list may be switched off.
    shared->SetInactive();
    EXPECT_FALSE(shared->GetGameObject()->IsActiveSelf());
    EXPECT_TRUE(later->points.empty());
    ASSERT_EQ(first->points.size(), 2u);  // keeps the switched-off point
    EXPECT_EQ(first->points[0].Get(), shared);
}

TEST_F(RaceFixture, TrackPointSendsOpponentsToOneOfItsWayPointsAndIgnoresOthers) {
    // Makes the random pick repeatable; the check below still accepts whichever way point is
    // chosen.
    Zo::Utility::GameRandom().Seed(7);
    // The last argument gives the car an owner that records targets, which the casts below depend
    // on. The player's car is spawned without it.
    RaceCar opponent = world.Spawn("EnemyCar", {-3, 0, 0}, true);
    RaceCar player = world.Spawn("Car1", {3, 0, 0});
    RaceCar stranded = world.Spawn("EnemyCar", {0, 0, 60}, true);
    world.StepSeconds(0.2f);
    auto* point = world.PlaceAs<Game::EnemyTrackPoint>("EnemyTrackPoint", {0, 0, 0});
    auto* empty = world.PlaceAs<Game::EnemyTrackPoint>("EnemyTrackPoint", {0, 0, 60});
    // Emptied before the next step, so the stranded car meets a track point with nothing to choose
    // from.
    empty->points.clear();
    ASSERT_EQ(point->points.size(), 3u);
    world.StepSeconds(0.2f);

    const auto& targets = static_cast<TargetOwner*>(opponent.owner)->targets;
    // One entry gives one target, although the car stays at the point for several steps.
    ASSERT_EQ(targets.size(), 1u);
    bool atAWayPoint = false;
    for (const auto& p : point->points)
        atAWayPoint |= Vector3::Distance(p->GetTransform()->GetPosition(), targets[0]) < 1e-5f;
    EXPECT_TRUE(atAWayPoint);
    EXPECT_TRUE(static_cast<TargetOwner*>(stranded.owner)->targets.empty());
    // The player's owner offers no ITargetable, so the track point has nothing to send a target
    // to.
    EXPECT_EQ(player.owner->GetGameObject()->GetComponent<Game::Interfaces::ITargetable>(), nullptr);
}

}  // namespace
