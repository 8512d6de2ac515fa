#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>

#include <string>
#include <vector>

#include "boot/GameTypes.h"
#include "boot/PlayerBot.h"
#include "car/CarController.h"
#include "car/CarEffects.h"
#include "input/DragInput.h"
#include "input/InputManager.h"
#include "platform/content/ContentDatabase.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Instantiate.h"
#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "track/ParkArea.h"
#include "track/PlayerController.h"

// Counts the heap allocations of this test program, so that a test can show a stretch of code
// makes none.
namespace {
long allocations = 0;
}  // namespace

// The whole family of plain (unaligned) forms is replaced: any one left to the library would hand
// memory from another allocator to these deletes (the sanitizers' allocator, say).
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++allocations;
    return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size) {
    if (void* p = operator new(size, std::nothrow)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

using Platform::GameObject;
using Platform::Quaternion;
using Platform::Vector3;

constexpr float Frame = 0.02f;

// What the reader looks at, and nothing else: a main camera, cars drawn as a body mesh, spots from
// their authored template and a steering dial with its arrow. No physics, no race.
class ReaderWorld {
public:
    ReaderWorld() {
        Zo::Boot::RegisterGameTypes();  // the templates carry engine and core components too
        auto db = std::make_unique<Platform::ContentDatabase>(LASTSPOT_SOURCE_DIR "/content");
        content = db.get();
        engine.AddSystem(std::move(db));
        if (!content->LoadProject()) ADD_FAILURE() << "cannot read the project file";

        GameObject* camera = GameObject::Create("Main Camera");
        camera->SetTag("MainCamera");
        camera->GetTransform()->SetPosition({0, 24, -18});
        camera->GetTransform()->SetRotation(Quaternion::Euler(40, 0, 0));
        camera->AddComponent<Platform::Camera>();

        Platform::RectTransform* canvas = Platform::CreateUIObject("InputCanvas");
        canvas->GetGameObject()->AddComponent<Platform::Canvas>();
        Platform::RectTransform* area = Platform::CreateUIObject("InputArea", canvas);
        area->SetAnchors({0, 0}, {1, 1});
        area->SetSizeDelta({0, 0});
        dial = area->GetGameObject()->AddComponent<Zo::InputSystem::DragInput>();
        dial->arrow = Platform::CreateUIObject("Arrow", area)->GetTransform();
        GameObject::Create("InputManager")->AddComponent<Zo::Managers::InputManager>()->controlSystem = dial;

        player = GameObject::Create("Player");
        player->AddComponent<PlayerController>();
    }

    // A car drawn as one body mesh; the player's own when `mine`.
    Platform::Transform* Car(const std::string& name, Vector3 position, bool mine = false) {
        GameObject* root = GameObject::Create(name);
        if (mine) root->GetTransform()->SetParent(player->GetTransform(), false);
        root->AddComponent<Game::CarController>();
        auto* looks = root->AddComponent<Game::CarEffects>();
        GameObject* body = GameObject::Create("Body");
        body->GetTransform()->SetParent(root->GetTransform(), false);
        body->GetTransform()->SetLocalPosition({0, 0.12f, 0});
        looks->bodyMeshes.push_back(body->AddComponent<Platform::MeshRenderer>());
        root->GetTransform()->SetPosition(position);
        return root->GetTransform();
    }

    ParkArea* Spot(Vector3 position) {
        GameObject* tpl = content->GetTemplate("templates/track/ParkArea");
        if (!tpl) {
            ADD_FAILURE() << "no spot template";
            return GameObject::Create("Spot")->AddComponent<ParkArea>();
        }
        return Platform::Instantiate(tpl, position, Quaternion::Identity())->GetComponent<ParkArea>();
    }

    const Zo::Boot::BotView& Look() { return reader.Look(); }
    // One frame passes, then the reader looks.
    const Zo::Boot::BotView& Next() {
        engine.Step(Frame);
        return reader.Look();
    }

    Platform::Engine engine;
    Platform::ContentDatabase* content = nullptr;
    Zo::InputSystem::DragInput* dial = nullptr;
    GameObject* player = nullptr;
    Zo::Boot::ScreenReader reader;
};

// Where the spots seen lie across the track, in tenths.
std::vector<int> Xs(const std::vector<Zo::Boot::BotSpot>& spots) {
    std::vector<int> xs;
    for (const auto& s : spots) xs.push_back(static_cast<int>(std::lround(s.position.x * 10)));
    return xs;
}

TEST(ScreenReaderTest, SpeedsAndHeadingComeFromHowTheDrawnCarMoves) {
    ReaderWorld w;
    Platform::Transform* car = w.Car("Mine", {0, 0.5f, 0}, true);
    car->SetRotation(Quaternion::Euler(0, 30, 0));
    w.reader.Find(w.engine.Scenes());
    ASSERT_TRUE(w.reader.Valid());

    const Zo::Boot::BotView& first = w.Look();
    EXPECT_TRUE(first.carOnTrack);
    EXPECT_NEAR(first.carHeading, 30, 0.01f);
    EXPECT_EQ(first.carVelocity.Magnitude(), 0) << "one look tells no speed";

    car->SetPosition({0.06f, 0.5f, 0.08f});
    const Zo::Boot::BotView& moving = w.Next();
    EXPECT_NEAR(moving.carVelocity.x, 3, 1e-3f);
    EXPECT_NEAR(moving.carVelocity.z, 4, 1e-3f);
    EXPECT_EQ(moving.carVelocity.y, 0);
    EXPECT_NEAR(moving.carPosition.z, 0.08f, 1e-5f);

    EXPECT_NEAR(w.Look().carVelocity.z, 4, 1e-3f) << "a second look in the same frame sees no new motion";

    car->SetPosition({0, 0.5f, 20});  // put back on the track elsewhere
    EXPECT_EQ(w.Next().carVelocity.Magnitude(), 0) << "a jump is no speed";

    car->GetChild(0)->GetGameObject()->SetActive(false);
    EXPECT_FALSE(w.Next().carOnTrack) << "the body is hidden after a park";
    car->GetChild(0)->GetGameObject()->SetActive(true);
    car->SetPosition({0, 0.5f, 20.1f});
    const Zo::Boot::BotView& back = w.Next();
    EXPECT_TRUE(back.carOnTrack);
    EXPECT_EQ(back.carVelocity.Magnitude(), 0) << "no speed across the time it was not drawn";
}

// Whether a spot is free is judged from what is drawn over it; what the game keeps about the
// spot is left as it is, so only the drawing can have told.
TEST(ScreenReaderTest, ASpotIsNotFreeWhileACarIsDrawnAtRestOverItOrOnceItsMarkerShows) {
    struct Case {
        const char* what;
        Vector3 from, to;  // the other car's position at two looks
        bool mine;
        bool grow;  // the spot's marker has grown
        bool taken;
    };
    const Case cases[] = {
        {"an opponent at rest on it", {0, 0.5f, 40.5f}, {0, 0.5f, 40.5f}, false, false, true},
        {"an opponent at rest near its back line", {1.2f, 0.5f, 42.3f}, {1.2f, 0.5f, 42.3f}, false, false, true},
        {"an opponent driving across it", {0, 0.5f, 40}, {0.2f, 0.5f, 40}, false, false, false},
        {"an opponent at rest beside it", {2.2f, 0.5f, 40}, {2.2f, 0.5f, 40}, false, false, false},
        {"the player's own car at rest on it", {0, 0.5f, 40}, {0, 0.5f, 40}, true, false, false},
        {"nothing on it, its marker grown", {0, 0.5f, 10}, {0, 0.5f, 10}, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReaderWorld w;
        w.Car("Mine", {5, 0.5f, 0}, !c.mine);
        Platform::Transform* other = w.Car("Other", c.from, c.mine);
        ParkArea* spot = w.Spot({0, 0, 40});
        w.reader.Find(w.engine.Scenes());
        w.Look();
        other->SetPosition(c.to);
        if (c.grow) spot->GetTransform()->Find("Taken")->SetLocalScale(Vector3::one());
        const Zo::Boot::BotView& view = w.Next();
        EXPECT_EQ(view.freeSpots.empty(), c.taken);
        EXPECT_TRUE(spot->CanPark()) << "the fixture must not take the spot in the game";
        if (c.taken || c.mine) continue;
        ASSERT_EQ(view.others.size(), 1u) << "a car not parked is racing";
        EXPECT_NEAR(view.others[0].velocity.x, (c.to.x - c.from.x) / Frame, 1e-3f);
    }
}

TEST(ScreenReaderTest, ASpotWhoseMarkerShowedStaysTakenAndItsParkedCarIsNoLongerRacing) {
    ReaderWorld w;
    w.Car("Mine", {0, 0.5f, 0}, true);
    Platform::Transform* parker = w.Car("Parker", {-3.6f, 0.5f, 40});
    Platform::Transform* stopper = w.Car("Stopper", {3.6f, 0.5f, 40});
    ParkArea* left = w.Spot({-3.6f, 0, 40});
    w.Spot({0, 0, 40});
    w.Spot({3.6f, 0, 40});
    w.reader.Find(w.engine.Scenes());
    w.Look();
    const Zo::Boot::BotView& sitting = w.Next();
    EXPECT_EQ(Xs(sitting.freeSpots), std::vector<int>{0});
    EXPECT_EQ(sitting.others.size(), 2u) << "no marker yet: neither has been seen to park";

    left->GetTransform()->Find("Taken")->SetLocalScale(Vector3::one());
    const Zo::Boot::BotView& parked = w.Next();
    ASSERT_EQ(parked.others.size(), 1u) << "the car in the marked spot has parked";
    EXPECT_NEAR(parked.others[0].position.x, 3.6f, 1e-4f);

    // Both drive off: the marked spot stays taken, the other one was only stood on.
    parker->SetPosition({-3.6f, 0.5f, 39.5f});
    stopper->SetPosition({3.6f, 0.5f, 39.5f});
    const Zo::Boot::BotView& later = w.Next();
    EXPECT_EQ(Xs(later.freeSpots), (std::vector<int>{0, 36}));
    EXPECT_EQ(later.others.size(), 2u);
}

TEST(ScreenReaderTest, TheSpotsSeenAreTheRowAheadOfTheCar) {
    // Rows across the track at z = 40 and z = 100, up the screen; the fence stands 6 past a row.
    struct Case {
        float carZ;
        std::vector<int> xs;
    };
    const Case cases[] = {
        {0, {-18, 18}},
        {45.5f, {-18, 18}},  // run on to the fence of the first row
        {54, {54}},          // put on at the start of the next stretch
        {130, {}},               // past every row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.carZ);
        ReaderWorld w;
        w.Car("Mine", {0, 0.5f, c.carZ}, true);
        for (float x : {-1.8f, 1.8f}) w.Spot({x, 0, 40});
        w.Spot({5.4f, 0, 100});
        w.reader.Find(w.engine.Scenes());
        const Zo::Boot::BotView& view = w.Look();
        EXPECT_EQ(Xs(view.freeSpots), c.xs);
        for (const Zo::Boot::BotSpot& s : view.freeSpots) {
            EXPECT_NEAR(s.position.z, s.position.x > 5 ? 100 : 40, 0.05f) << "the lines' centre";
            EXPECT_NEAR(std::fabs(s.forward.z), 1, 1e-4f);
        }
    }
}

TEST(ScreenReaderTest, TheDialAndTheCameraAreReadFromWhatTheyShow) {
    ReaderWorld w;
    w.Car("Mine", {0, 0.5f, 0}, true);
    w.dial->sensitivity = 1.5f;
    w.reader.Find(w.engine.Scenes());
    // The dial's angle is never wrapped; its arrow shows it modulo a turn, which is all that counts.
    for (float angle : {-45.0f, 0.0f, 89.0f, 91.0f, 179.0f, 181.0f, 269.0f, 271.0f, 700.0f, -1000.0f}) {
        w.dial->arrow->SetLocalRotation(Quaternion::AngleAxis(angle, Vector3::forward()));
        EXPECT_NEAR(Platform::Mathf::DeltaAngle(w.Look().dialAngle, angle), 0, 0.01f) << angle;
    }
    const Zo::Boot::BotView& view = w.Look();
    ASSERT_TRUE(view.hasDial);
    EXPECT_EQ(view.dialSensitivity, 1.5f);
    EXPECT_GT(view.dialWidth, 0) << "the dial's area spans the screen";
    EXPECT_NEAR(view.cameraYaw, 0, 0.01f);

    Platform::Camera::Main()->GetTransform()->SetRotation(Quaternion::Euler(40, 90, 0));
    EXPECT_NEAR(w.Look().cameraYaw, 90, 0.01f);
}

TEST(ScreenReaderTest, LookingAllocatesNothingOnceItsListsHaveGrown) {
    ReaderWorld w;
    Platform::Transform* mine = w.Car("Mine", {0, 0.5f, 0}, true);
    std::vector<Platform::Transform*> others;
    for (int i = 0; i < 4; ++i) others.push_back(w.Car("Other" + std::to_string(i), {-6.0f + 4 * i, 0.5f, 0}));
    for (int i = 0; i < 3; ++i) w.Spot({-3.6f + 3.6f * i, 0, 40});
    w.reader.Find(w.engine.Scenes());
    w.Next();
    long during = 0;
    for (int frame = 1; frame <= 100; ++frame) {
        mine->SetPosition({0, 0.5f, 0.1f * frame});
        for (Platform::Transform* other : others) other->SetPosition(other->GetPosition() + Vector3{0, 0, 0.12f});
        w.engine.Step(Frame);
        const long before = allocations;
        const Zo::Boot::BotView& view = w.reader.Look();
        during += allocations - before;
        ASSERT_EQ(view.freeSpots.size(), 3u);
        ASSERT_EQ(view.others.size(), 4u);
    }
    EXPECT_EQ(during, 0);
}

}  // namespace
