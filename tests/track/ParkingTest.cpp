// Parking: the watch a stopped car starts, the spot's scoring bands and the park's consequences.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "car/ArcadeCarPhysics.h"
#include "car/CarController.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/HeadlessAudioBackend.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/Collider.h"
#include "platform/render/Animation.h"
#include "track/ParkedCar.h"
#include "track/WayPoint.h"
#include "track/support/RaceWorld.h"

using namespace RaceTest;
using Platform::Quaternion;

namespace {

// Band i pays score 10 (i + 1) and money i + 1, so a payment names its band.
std::vector<ParkSegment> Bands(std::vector<std::pair<float, float>> limits) {
    // Each pair is a distance limit and then an angle limit. In Table the second pair, {2, 10},
    // becomes band 1 and pays score 20 and money 2.
    std::vector<ParkSegment> bands;
    for (size_t i = 0; i < limits.size(); ++i)
        bands.push_back({limits[i].first, limits[i].second, 10 * static_cast<int>(i + 1), static_cast<int>(i + 1)});
    return bands;
}

// The events in the order a payment raises them; band 1 gives score 20, money 2, then the band
// index 1. ExpectJournal compares by position, so the order counts.
std::vector<Raised> PaidFor(int band) {
    return {{EventTypes::EarnScore, 10 * (band + 1)}, {EventTypes::EarnMoney, band + 1}, {EventTypes::SuccessPark, band}};
}

// The size assertion leaves only this helper, not the calling test, but it keeps the loop from
// reading past the shorter list.
void ExpectJournal(const std::vector<Raised>& got, const std::vector<Raised>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].type, want[i].type) << "event " << i;
        EXPECT_EQ(got[i].value, want[i].value) << "event " << i;
    }
}

// Deliberately not nested: band 2 is tighter than band 1 in distance (1 against 2) but looser in
// angle (20 against 10). Picking by distance alone, or simply the last band that fits, would give
// a different answer from the rule under test.
const std::vector<std::pair<float, float>> Table = {{5, 30}, {2, 10}, {1, 20}};

TEST_F(RaceFixture, CarThatStopsOutsideEverySpotKeepsWatchingAndNeverParks) {
    // The spot is 20 ahead of where the car stands, so the watch runs without finding a place to
    // park.
    ParkArea* spot = world.Spot({0, 0.5f, 20}, Bands(Table));
    RaceCar car = world.Spawn("Car1", {0, 0, 0});
    world.StepSeconds(0.5f);
    RaceWorld::Release(car);
    world.StepSeconds(2);
    EXPECT_TRUE(spot->CanPark());
    EXPECT_TRUE(car.parking->IsWatching());
    EXPECT_TRUE(car.physics->canControl);
    EXPECT_TRUE(world.journal.empty());
}

TEST_F(RaceFixture, PlayerStoppingOnTheSpotAlignedOrNoseOutIsPaidTheTightestBandBothLimitsAllow) {
    for (float yaw : {0.0f, 180.0f}) {
        SCOPED_TRACE(yaw);
        // Both headings share one world, so the journal is emptied and the second car and spot go
        // 16 to the side of the first pair, which is still there.
        world.journal.clear();
        const Vector3 at{yaw == 0 ? -8.0f : 8.0f, 0, 0};
        // The spot's point sits where the car's root comes to rest.
        ParkArea* spot = world.Spot(at + Vector3{0, 0.5f, 0}, Bands(Table));
        RaceCar car = world.Spawn("Car1", at);
        // Current and target heading are set alike, leaving no turn to finish while the car
        // settles.
        car.physics->currentSteer = car.physics->targetSteer = yaw;
        world.StepSeconds(0.5f);
        RaceWorld::Release(car);
        ASSERT_TRUE(world.StepUntil([&] { return !spot->CanPark(); }, 1));

        // Band 2 is looser in angle than band 1, so band 1 is the tightest pick.
        ExpectJournal(world.journal, PaidFor(1));
        EXPECT_EQ(spot->ParkedCar(), car.controller);
        EXPECT_FALSE(car.physics->canControl);
        // Last section: the car stays in its spot, and having taken one it watches no more.
        EXPECT_TRUE(car.physics->car->GetGameObject()->IsActiveSelf());
        EXPECT_FALSE(car.parking->IsWatching());
    }
}

TEST_F(RaceFixture, SpotPaysTheTightestBandTheCarFitsStrictlyTighterInBothLimits) {
    // With Table, a distance of 0.5 and a yaw of 15 fail band 1 (15 is over 10) but fit band 2
    // (limits 1 and 20), which is tighter than band 0 in both. At 172 the car is nose out, 180 -
    // 172 = 8, so band 1 fits and band 2, looser in angle, cannot replace it. Band 0 is the
    // fallback even when its own limits fail.
    struct Case {
        const char* what;
        std::vector<std::pair<float, float>> bands;
        float distance;
        float yaw;
        int band;
    } cases[] = {
        {"band 1 fails the angle, band 2 fits", Table, 0.5f, 15, 2},
        {"fits no band: band 0", Table, 6, 0, 0},
        {"too crooked for every band: band 0", Table, 0, 35, 0},
        {"nose out: 172 counts as 8, inside band 1", Table, 0.5f, 172, 1},
        {"a looser angle than band 0 is never paid", {{5, 30}, {2, 40}}, 0, 0, 0},
    };
    RaceCar car = world.Spawn("Car1", {0, 0, -30});
    float x = -15;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world.journal.clear();
        const Vector3 root = car.Root()->GetPosition();
        // The spot is first made 10 ahead of the car on an x of its own, then moved so that the
        // car's root is exactly the case's distance from it.
        ParkArea* spot = world.Spot(root + Vector3{x += 6, 0, 10}, Bands(c.bands));
        spot->GetTransform()->SetPosition(root + Vector3{c.distance, 0, 0});
        // Only the handling pivot is turned, so the angle being judged is the pivot's and not the
        // root's.
        car.physics->handlingPivot->SetRotation(Quaternion::Euler(Vector3{0, c.yaw, 0}));
        // Parking is called directly, without a watch or a step in between, so distance and yaw
        // are exactly those of the case.
        spot->Park(car.controller, true);
        ExpectJournal(world.journal, PaidFor(c.band));
    }
}

TEST_F(RaceFixture, OpponentParksWithoutPaymentButTheSpotReportsItAndLeavesTheChoice) {
    ParkArea* spot = world.Spot({0, 0.5f, 0}, Bands(Table));
    int parks = 0;
    spot->OnPark.AddListener([&] { ++parks; });
    // Fetched before the park, because the check below is that parking switches this way point
    // off.
    Game::WayPoint* wayPoint = spot->enemyWayPoint.Get();
    ASSERT_NE(wayPoint, nullptr);
    RaceCar car = world.Spawn("EnemyCar", {0, 0, 0});
    world.StepSeconds(0.5f);
    RaceWorld::Release(car);
    ASSERT_TRUE(world.StepUntil([&] { return !spot->CanPark(); }, 1));

    EXPECT_TRUE(world.journal.empty());
    EXPECT_EQ(parks, 1);
    EXPECT_EQ(spot->ParkedCar(), car.controller);
    EXPECT_FALSE(spot->GetGameObject()->GetComponent<Platform::Collider>()->IsEnabled());
    EXPECT_TRUE(spot->GetGameObject()->GetComponent<Platform::Animation>()->IsPlaying("Park"));
    EXPECT_FALSE(wayPoint->GetGameObject()->IsActiveSelf());
    // Taken for good: a second park never happens, even for a car still standing in it.
    world.StepSeconds(1);
    EXPECT_EQ(parks, 1);
}

TEST_F(RaceFixture, CarReleasedWhileRollingParksOnTheFirstFrameItIsAtRest) {
    ParkArea* spot = world.Spot({0, 0.5f, 1}, Bands(Table));
    RaceCar car = world.Spawn("Car1", {0, 0, 0});
    world.StepSeconds(0.5f);
    car.physics->CarRb()->SetVelocity(Vector3{0, 0, 1.5f});
    RaceWorld::Release(car);
    int rollingFrames = 0;
    // The limit of 600 frames turns a car that never comes to rest into a failure below instead of
    // an endless loop.
    for (int frame = 0; frame < 600 && !car.physics->isBraked(); ++frame) {
        ASSERT_TRUE(spot->CanPark()) << "parked while rolling, frame " << frame;
        world.Step();
        // The frame in which the car comes to rest is not counted as rolling.
        rollingFrames += car.physics->isBraked() ? 0 : 1;
    }
    ASSERT_TRUE(car.physics->isBraked());
    // Without some real rolling the check inside the loop would prove nothing.
    EXPECT_GT(rollingFrames, 10);
    // No step runs after the loop ends, so the park must have happened in the very frame that
    // brought the car to rest.
    EXPECT_FALSE(spot->CanPark());
}

TEST_F(RaceFixture, ParkStepStartsFromTheFirstSpotEvenTakenAndOnlyANearerFreeSpotReplacesIt) {
    // At x 0.8 the car is 0.8 from A and 1.7 from B; at x 1.7 it is the other way round. In the
    // first case the choice starts at taken A and free B is farther, so it stays on A and nothing
    // is parked. In the second, B is both free and nearer and replaces A.
    struct Case {
        const char* what;
        float carX;  // spot A at x 0 (first in the list), spot B at x 2.5
        char taken;
        char parksIn;  // 0: the car does not park
    } cases[] = {
        {"taken A is nearest: the car never parks", 0.8f, 'A', 0},
        {"free B is nearer: the car takes B", 1.7f, 'A', 'B'},
        {"taken B is nearer: it is skipped, the car takes A", 1.7f, 'B', 'A'},
    };
    float z = -60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rows at z -40, -20 and 0 keep the cars and spots of one case away from the next.
        z += 20;
        ParkArea* a = world.Spot({0, 0.5f, z}, Bands(Table));
        ParkArea* b = world.Spot({2.5f, 0.5f, z}, Bands(Table));
        RaceCar car = world.Spawn("Car1", {c.carX, 0, z - 0.5f});
        // Stands well off to the side; only its controller is needed, to occupy a spot.
        RaceCar other = world.Spawn("EnemyCar", {-12, 0, z});
        world.StepSeconds(0.5f);
        // Still rolling when both spots are in its list; then another car takes one.
        car.physics->CarRb()->SetVelocity(Vector3{0, 0, 1});
        RaceWorld::Release(car);
        world.Step(2);
        ASSERT_EQ(car.parking->ParkAreas().size(), 2u);
        // The rule starts from the first entry, so the case means nothing unless A heads the list.
        ASSERT_EQ(car.parking->ParkAreas()[0].Get(), a);
        ParkArea* taken = c.taken == 'A' ? a : b;
        ParkArea* free = c.taken == 'A' ? b : a;
        taken->Park(other.controller, false);
        world.StepSeconds(2);
        ASSERT_TRUE(car.physics->isBraked());
        EXPECT_EQ(taken->ParkedCar(), other.controller);
        EXPECT_EQ(free->ParkedCar(), c.parksIn ? car.controller : nullptr);
        // A car that found no spot keeps its control, while a parked one loses it.
        EXPECT_EQ(car.physics->canControl, c.parksIn == 0);
    }
}

TEST_F(RaceFixture, ParkBeforeANextSectionLeavesACopyHonksAndBringsTheCarBackThere) {
    ParkArea* spot = world.Spot({0, 0.5f, 0}, Bands(Table));
    Platform::Transform* next = TrackTest::TrackWorld::Marker("NextStart", {0, 0.6f, 40});
    // The next point is what makes this park a passage to another section; without one the car
    // would stay in its spot.
    spot->nextPoint = next;
    RaceCar car = world.Spawn("Car1", {0, 0, 0});
    car.parking->hornCount = 3;
    car.parking->hornDuration = 0.2f;
    car.parking->parkDuration = 1;
    world.StepSeconds(0.5f);
    auto* audio = Platform::Engine::Current().GetSystem<Platform::AudioSystem>()->Headless();
    // Dropped here so that the horn count at the end covers this park alone.
    audio->ClearPlays();
    RaceWorld::Release(car);
    ASSERT_TRUE(world.StepUntil([&] { return !spot->CanPark(); }, 1));
    const Vector3 parkedAt = car.Root()->GetPosition();

    EXPECT_FALSE(car.physics->car->GetGameObject()->IsActiveSelf());
    EXPECT_FALSE(car.physics->IsBodyActive());
    EXPECT_EQ(car.Root()->GetPosition(), parkedAt) << "held in the spot while the copy stands in";
    EXPECT_FALSE(car.parking->IsWatching());
    std::vector<Game::ParkedCar*> copies;
    for (Game::ParkedCar* p : Platform::Engine::Current().Scenes().FindObjectsOfType<Game::ParkedCar>())
        if (p->GetGameObject()->IsActiveInHierarchy()) copies.push_back(p);
    ASSERT_EQ(copies.size(), 1u);
    // Tests only the start of the name, so a suffix after Car1Parked is accepted.
    EXPECT_EQ(copies[0]->GetGameObject()->GetName().rfind("Car1Parked", 0), 0u);
    EXPECT_LT(Vector3::Distance(copies[0]->GetTransform()->GetPosition(), parkedAt), 1e-4f);

    // With a parkDuration of 1, the car must still be away after 0.9 seconds and back after 0.9 +
    // 0.3 = 1.2.
    world.StepSeconds(0.9f);
    EXPECT_FALSE(car.physics->car->GetGameObject()->IsActiveSelf()) << "back before parkDuration";
    world.StepSeconds(0.3f);
    EXPECT_TRUE(car.physics->car->GetGameObject()->IsActiveSelf());
    // The physics may already have moved the car a little since its return, hence the wide
    // tolerance.
    EXPECT_LT(Vector3::Distance(car.physics->CarRb()->GetPosition(), next->GetPosition()), 0.5f);
    EXPECT_EQ(car.controller->CheckPointController()->GetCheckPoint(), next);
    size_t horns = 0;
    for (const auto& play : audio->Plays()) horns += play.source == "HornSfx" ? 1 : 0;
    EXPECT_EQ(horns, 3u);
}

TEST_F(RaceFixture, DrivingAgainEndsTheWatchAndReinitialisingKeepsOneDriveListener) {
    world.Spot({0, 0.5f, 20}, Bands(Table));
    RaceCar car = world.Spawn("Car1", {0, 0, 0});
    const size_t listeners = car.physics->OnSetDrive.ListenerCount();
    // The car already has its listeners from spawning. If a second Initialize subscribed again the
    // count would rise, and each drive change would be handled twice.
    car.parking->Initialize();
    EXPECT_EQ(car.physics->OnSetDrive.ListenerCount(), listeners);
    RaceWorld::Release(car);
    // No step lies between the release and this check: the watch starts within the call, and
    // SetDrive(true) ends it and empties its list just as directly.
    EXPECT_TRUE(car.parking->IsWatching());
    car.physics->SetDrive(true);
    EXPECT_FALSE(car.parking->IsWatching());
    EXPECT_TRUE(car.parking->ParkAreas().empty());
}

}  // namespace
