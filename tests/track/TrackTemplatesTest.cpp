/*
 * Checks the authored track objects themselves, before any car meets them. The first test reads
 * each template from the content database and inspects it without placing an instance, and the
 * second takes a live splash from the pools and steps time until it switches itself off.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/pool/PoolElement.h"
#include "platform/physics/Collider.h"
#include "track/CheckPoint.h"
#include "track/Collectible.h"
#include "track/DamageDealer.h"
#include "track/ForceArea.h"
#include "track/RespawnArea.h"
#include "track/support/TrackWorld.h"

using namespace TrackTest;

namespace {

// The level designers' building blocks read cleanly, each with a collider of the right kind and
// its track component.
TEST_F(TrackFixture, AuthoredTrackTemplatesLoadWithoutErrors) {
    struct Case {
        const char* path;
        bool trigger;
        // A plain function pointer is enough because the lambdas below capture nothing. It lets
        // each row test for a different component type, or for the layer where the piece is bare
        // ground.
        bool (*hasComponent)(const GameObject*);
    };
    const Case cases[] = {
        {"templates/track/CheckPoint", true, [](const GameObject* g) { return g->GetComponent<CheckPoint>() != nullptr; }},
        {"templates/track/Water", true, [](const GameObject* g) { return g->GetComponent<RespawnArea>() != nullptr; }},
        {"templates/track/Hazard", true, [](const GameObject* g) { return g->GetComponent<DamageDealer>() != nullptr; }},
        {"templates/track/ForceArea", true, [](const GameObject* g) { return g->GetComponent<ForceArea>() != nullptr; }},
        {"templates/track/Collectible", true,
         [](const GameObject* g) { return g->GetComponent<Game::Collectible>() != nullptr; }},
        {"templates/track/Ground", false, [](const GameObject* g) { return g->GetLayer() == Platform::Layers::NameToLayer("Ground"); }},
        {"templates/track/Ramp", false, [](const GameObject* g) { return g->GetLayer() == Platform::Layers::NameToLayer("Ground"); }},
    };
    world.content->ClearErrors();
    for (const Case& c : cases) {
        const GameObject* tpl = world.content->GetTemplate(c.path);
        ASSERT_NE(tpl, nullptr) << c.path;
        const auto* collider = tpl->GetComponent<Platform::Collider>();
        // Fatal, unlike the checks after it, because the next line dereferences the collider.
        ASSERT_NE(collider, nullptr) << c.path;
        EXPECT_EQ(collider->isTrigger, c.trigger) << c.path;
        EXPECT_TRUE(c.hasComponent(tpl)) << c.path;
    }
    // The splash is kept out of the table because what matters for it is its pool id, not a
    // collider.
    const GameObject* splash = world.content->GetTemplate("templates/fx/WaterSplash");
    ASSERT_NE(splash, nullptr);
    ASSERT_NE(splash->GetComponent<Zo::Managers::Pool::PoolElement>(), nullptr);
    EXPECT_EQ(splash->GetComponent<Zo::Managers::Pool::PoolElement>()->GetPoolId(), Zo::Managers::Pool::PoolID::WaterSplash);
    // Reports every load error as its own failure, so one run shows them all.
    for (const std::string& e : world.content->Errors()) ADD_FAILURE() << e;
}

// A pooled splash goes back to its pool by itself once it has played.
TEST_F(TrackFixture, AWaterSplashReturnsToItsPool) {
    GameObject* splash = world.pools->GetObjectById(Zo::Managers::Pool::PoolID::WaterSplash, Vector3{0, 1, 0}, true);
    ASSERT_NE(splash, nullptr);
    world.StepSeconds(1.0f);
    // Still active after 1 s and inactive after 2 s, so the splash must end somewhere in between.
    // Without this first check, one that vanished at once would pass too.
    EXPECT_TRUE(splash->IsActiveSelf());
    world.StepSeconds(1.0f);
    EXPECT_FALSE(splash->IsActiveSelf());
}

}  // namespace
