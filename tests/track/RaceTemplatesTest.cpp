// The authored parking and race templates load cleanly and are wired the way the code expects.
#include <gtest/gtest.h>

#include <string>

#include "core/pool/PoolElement.h"
#include "core/pool/PoolID.h"
#include "platform/physics/Collider.h"
#include "platform/render/Animation.h"
#include "track/EnemyTrackPoint.h"
#include "track/ParkedCar.h"
#include "track/TrackController.h"
#include "track/WayPoint.h"
#include "track/support/RaceWorld.h"

using namespace RaceTest;
using Zo::Managers::Pool::PoolID;

namespace {

// Each copy is fetched through the pools by id, not read as a template, so one pass covers the
// pool entry, the authored object and the id it carries.
TEST_F(RaceFixture, ParkedCopiesStandStillOnTheParkedLayerWithTheCarsPosePieces) {
    const struct {
        const char* name;
        PoolID pool;
    } copies[] = {{"EnemyParked", PoolID::TitanZ1Parked}, {"Car1Parked", PoolID::Car1Parked},
                  {"Car2Parked", PoolID::Car2Parked},     {"Car3Parked", PoolID::Car3Parked},
                  {"Car4Parked", PoolID::Car4Parked},     {"Car5Parked", PoolID::Car5Parked}};
    const int parkedLayer = Platform::Layers::NameToLayer("ParkedCar");
    for (const auto& c : copies) {
        SCOPED_TRACE(c.name);
        // Cleared on every pass so that an error found below was raised while fetching this copy
        // and not an earlier one.
        world.content->ClearErrors();
        GameObject* copy = world.pools->GetObjectById(c.pool, true);
        ASSERT_NE(copy, nullptr);
        // The streamed text is evaluated only when the expectation fails, so front() is not called
        // on an empty error list.
        EXPECT_TRUE(world.content->Errors().empty()) << world.content->Errors().front();
        auto* parked = copy->GetComponent<Game::ParkedCar>();
        ASSERT_NE(parked, nullptr);
        EXPECT_EQ(copy->GetComponent<Zo::Managers::Pool::PoolElement>()->GetPoolId(), c.pool);
        ASSERT_NE(parked->car.Get(), nullptr);
        ASSERT_NE(parked->handlingPivot.Get(), nullptr);
        EXPECT_EQ(parked->handlingPivot->GetParent(), parked->car.Get());
        // An empty list would let the loop below pass without checking a single collider.
        ASSERT_FALSE(parked->carColliders.empty());
        for (const auto& collider : parked->carColliders) {
            ASSERT_NE(collider.Get(), nullptr);
            EXPECT_FALSE(collider->isTrigger);
            // No rigidbody may own a parked collider: without a body, physics has nothing to move
            // when another car hits the copy.
            EXPECT_EQ(collider->attachedRigidbody(), nullptr);
            EXPECT_EQ(collider->GetGameObject()->GetLayer(), parkedLayer);
        }
        EXPECT_FALSE(parked->bodies.empty());
    }
}

TEST_F(RaceFixture, TrackSectionTemplateHoldsThreeTaggedSpotsWithBandsParkStateAndWayPoint) {
    world.content->ClearErrors();
    auto* section = world.PlaceAs<TrackController>("TrackSection", {0, 0, 0});
    ASSERT_NE(section, nullptr);
    EXPECT_TRUE(world.content->Errors().empty()) << world.content->Errors().front();
    ASSERT_EQ(section->parkAreas.size(), 3u);
    for (const auto& s : section->parkAreas) {
        ParkArea* spot = s.Get();
        ASSERT_NE(spot, nullptr);
        GameObject* go = spot->GetGameObject();
        EXPECT_TRUE(go->CompareTag("ParkArea"));
        auto* trigger = go->GetComponent<Platform::Collider>();
        ASSERT_NE(trigger, nullptr);
        EXPECT_TRUE(trigger->isTrigger);
        EXPECT_TRUE(go->GetComponent<Platform::Animation>()->HasClip("Park"));
        EXPECT_NE(spot->parkPoint.Get(), nullptr);
        ASSERT_EQ(spot->segments.size(), 3u);
        // Each band strictly tighter in both limits than the one before, so each can be paid.
        for (size_t i = 1; i < spot->segments.size(); ++i) {
            // Neighbours are compared from index 1, so band 1 is held against band 0 and band 2
            // against band 1. Equality fails as well: distances of 3, 2 and 2 would break at i =
            // 2.
            EXPECT_LT(spot->segments[i].distance, spot->segments[i - 1].distance);
            EXPECT_LT(spot->segments[i].angleDif, spot->segments[i - 1].angleDif);
        }
        ASSERT_NE(spot->enemyWayPoint.Get(), nullptr);
        // The way point must be a direct child of the spot's transform, so that it follows when
        // the section is placed or turned elsewhere.
        EXPECT_EQ(spot->enemyWayPoint->GetTransform()->GetParent(), spot->GetTransform());
    }
}

TEST_F(RaceFixture, TrackPointTemplateOwnsItsWayPointsAndWatchesCarBodies) {
    world.content->ClearErrors();
    auto* point = world.PlaceAs<Game::EnemyTrackPoint>("EnemyTrackPoint", {0, 0, 0});
    ASSERT_NE(point, nullptr);
    EXPECT_TRUE(world.content->Errors().empty()) << world.content->Errors().front();
    EXPECT_TRUE(point->IsWatching());
    EXPECT_TRUE(point->layers.Contains(Platform::Layers::NameToLayer("CarBody")));
    ASSERT_FALSE(point->points.empty());
    // The link must run both ways: the track point lists its way points, and each of them names
    // this same track point. The assertion above keeps an empty list from passing unnoticed.
    for (const auto& p : point->points) EXPECT_EQ(p->GetEnemyTrackPoint(), point);
}

}  // namespace
