/*
 * Steps a small engine by whole frames and counts what trails and particle systems hold
 * afterwards. Trail tests move an object at a steady speed, so the number and place of points
 * follow from the frame count; particle tests do the same with emission rate, lifetime and step
 * length. The expected counts therefore depend on those numbers together, and changing one means
 * working out the others again. The last tests cover limits on authored and coded values, and a
 * run that shows no frames.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Presentation.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/TrailRenderer.h"
#include "platform/support/FakeLoadContext.h"

using namespace Platform;

namespace {

// Moves its object along +X every frame, like a car laying tyre marks.
class Mover : public Component {
public:
    float speed = 6;  // 0.1 per frame at 60 fps
    // Moving by speed times delta time makes the distance depend on the step length: the default
    // step gives 0.1, a step of 0.1 s gives 0.6.
    void Update() override {
        GetTransform()->SetPosition(GetTransform()->GetPosition() + Vector3(speed * Time::DeltaTime(), 0, 0));
    }
};

TEST(TrailRenderer, LaysPointsWhileEmittingAndLetsThemAgeOutAfter) {
    Engine engine;
    auto* go = GameObject::Create("Tyre");
    go->AddComponent<Mover>();
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->time = 0.5f;
    // Less than the 0.1 covered in a frame, so every frame lays a point. Ten frames give x = 0.1
    // to 1.0, which also shows that the trail samples after the mover has run.
    trail->minVertexDistance = 0.05f;
    engine.StepFrames(10);
    EXPECT_EQ(trail->PositionCount(), 10u);
    EXPECT_NEAR(trail->GetPosition(9).x, 1.0f, 1e-3);

    trail->emitting = false;
    engine.StepFrames(5);
    EXPECT_LE(trail->PositionCount(), 10u);
    EXPECT_NEAR(trail->Points().back().position.x, 1.0f, 1e-3);  // nothing new behind the car
    // The newest point is now 35 frames old, about 0.58 s, which is past the 0.5 s lifetime.
    engine.StepFrames(30);
    EXPECT_EQ(trail->PositionCount(), 0u);

    trail->emitting = true;
    engine.StepFrames(3);
    EXPECT_EQ(trail->PositionCount(), 3u);
}

TEST(TrailRenderer, OldPointsDropAfterTheirLifetimeWhileNewOnesComeIn) {
    Engine engine;
    auto* go = GameObject::Create("Tyre");
    go->AddComponent<Mover>();
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->time = 0.25f;
    trail->minVertexDistance = 0.05f;
    engine.StepFrames(60);
    float now = Time::GameTime();
    ASSERT_GT(trail->PositionCount(), 0u);
    // A lifetime of 0.25 s at 60 fps leaves about 15 points; without ageing there would be 60.
    EXPECT_LT(trail->PositionCount(), 20u);
    for (const TrailPoint& p : trail->Points()) EXPECT_LT(now - p.time, trail->time);
}

TEST(TrailRenderer, ClearErasesAtOnceAndTheCapKeepsTheNewest) {
    Engine engine;
    auto* go = GameObject::Create("Tyre");
    go->AddComponent<Mover>();
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->minVertexDistance = 0.05f;
    // Twenty frames offer twenty points, the last at x = 2.0. Finding that one at the back shows
    // that the oldest are dropped to stay within 8.
    trail->maxPoints = 8;
    engine.StepFrames(20);
    ASSERT_EQ(trail->PositionCount(), 8u);
    EXPECT_NEAR(trail->Points().back().position.x, 2.0f, 1e-3);
    trail->Clear();
    EXPECT_EQ(trail->PositionCount(), 0u);
}

TEST(TrailRenderer, AStandingObjectLaysNoNewPoints) {
    Engine engine;
    auto* trail = GameObject::Create("Tyre")->AddComponent<TrailRenderer>();
    engine.StepFrames(20);
    // The first point has no earlier one to keep its distance from, so it is laid even at rest;
    // after that the object never moves far enough for another.
    EXPECT_EQ(trail->PositionCount(), 1u);
}

TEST(ParticleSystem, EmissionTogglesWhileItKeepsPlaying) {
    Engine engine;
    auto* smoke = GameObject::Create("Smoke")->AddComponent<ParticleSystem>();
    smoke->rateOverTime = 20;  // one per 0.05 s frame
    // Lies between 10 and 11 steps of 0.05 s, so rounding in the summed age does not decide the
    // frame in which a particle goes.
    smoke->startLifetime = 0.52f;
    EXPECT_TRUE(smoke->IsPlaying());  // played on awake
    EXPECT_TRUE(smoke->IsEmitting());
    engine.StepFrames(6, 0.05f);
    EXPECT_EQ(smoke->ParticleCount(), 6);

    smoke->SetEmissionEnabled(false);
    EXPECT_FALSE(smoke->IsEmitting());
    EXPECT_TRUE(smoke->IsPlaying());
    engine.StepFrames(1, 0.05f);
    EXPECT_EQ(smoke->ParticleCount(), 6);  // none new, none old enough to go
    // Thirteen frames without emission make 0.65 s, longer than the 0.52 s even the youngest
    // particle can live.
    engine.StepFrames(12, 0.05f);
    EXPECT_EQ(smoke->ParticleCount(), 0);

    smoke->SetEmissionEnabled(true);
    EXPECT_TRUE(smoke->IsEmitting());
    engine.StepFrames(4, 0.05f);
    EXPECT_EQ(smoke->ParticleCount(), 4);
}

TEST(ParticleSystem, StopLetsParticlesDieAndPlayPlaysTheChildrenToo) {
    Engine engine;
    auto* root = GameObject::Create("Explosion");
    auto* child = GameObject::Create("Sparks");
    child->GetTransform()->SetParent(root->GetTransform());
    auto* fire = root->AddComponent<ParticleSystem>();
    auto* sparks = child->AddComponent<ParticleSystem>();
    // Both systems began playing when they were added. Stop without an argument reaches the child
    // as well, while Stop(false) further down leaves it running.
    fire->Stop();
    EXPECT_FALSE(fire->IsPlaying());
    EXPECT_FALSE(sparks->IsPlaying());

    fire->burstCount = 30;
    // The burst comes out inside Play itself, so all 30 particles can be counted before a frame is
    // stepped.
    fire->Play();
    EXPECT_TRUE(sparks->IsPlaying());
    EXPECT_EQ(fire->ParticleCount(), 30);
    engine.StepFrames(10, 0.05f);
    fire->Stop(false);
    EXPECT_FALSE(fire->IsPlaying());
    // Stopping only ends emission: the system stays alive until its last particle has died.
    EXPECT_TRUE(fire->IsAlive());
    EXPECT_TRUE(sparks->IsPlaying());
    engine.StepFrames(25, 0.05f);
    EXPECT_FALSE(fire->IsAlive());
}

TEST(ParticleSystem, ASingleCycleEndsAndStopsOnceItsParticlesAreGone) {
    Engine engine;
    auto* go = GameObject::Create("Puff");
    // Kept inactive while the fields are set, so that playing on awake starts the cycle with these
    // values and not the defaults.
    go->SetActive(false);
    auto* puff = go->AddComponent<ParticleSystem>();
    puff->loop = false;
    puff->duration = 0.5f;
    puff->rateOverTime = 10;
    puff->startLifetime = 1;
    go->SetActive(true);
    engine.StepFrames(10, 0.1f);  // 0.5 s emitting, then 0.5 s of dying out
    EXPECT_FALSE(puff->IsEmitting());
    // 0.5 s at 10 per second makes 5 particles. The oldest is about 0.9 s old here, still under
    // its 1 s lifetime.
    EXPECT_EQ(puff->ParticleCount(), 5);
    EXPECT_TRUE(puff->IsPlaying());
    // At 1.6 s the last particle, born at about 0.5 s, has died too, and only then does the system
    // stop playing.
    engine.StepFrames(6, 0.1f);
    EXPECT_EQ(puff->ParticleCount(), 0);
    EXPECT_FALSE(puff->IsPlaying());

    puff->Play();
    EXPECT_TRUE(puff->IsEmitting());
}

TEST(ParticleSystem, DisablingClearsAndReenablingPlaysOnAwakeAgain) {
    Engine engine;
    auto* go = GameObject::Create("Smoke");
    auto* smoke = go->AddComponent<ParticleSystem>();
    engine.StepFrames(10, 0.05f);
    EXPECT_GT(smoke->ParticleCount(), 0);
    // Unlike Stop, deactivating drops the live particles at once instead of letting them age out.
    go->SetActive(false);
    EXPECT_FALSE(smoke->IsPlaying());
    EXPECT_EQ(smoke->ParticleCount(), 0);
    go->SetActive(true);
    EXPECT_TRUE(smoke->IsPlaying());
}

// The counts and the rate size the particle list and the emission loop: authored values beyond
// what an effect could show are refused and the defaults stay.
TEST(ParticleSystem, AuthoredCountsAndRatesAreBounded) {
    RegisterRenderTypes();
    // The last three fields are the values expected after loading: the authored ones if accepted,
    // otherwise the defaults 10, 0 and 1000.
    struct Case {
        const char* fields;
        const char* error;  // empty: read without one
        float rate;
        int burst;
        int max;
    };
    // Both sides of the limit are covered: 100000 is accepted and 100001 refused. The message
    // names the type found in the JSON, so -5 is reported as an int even for the float rate.
    const Case cases[] = {
        {R"({"rateOverTime": 25, "burstCount": 60, "maxParticles": 80})", "", 25, 60, 80},
        {R"({"rateOverTime": 100000, "burstCount": 100000, "maxParticles": 100000})", "", 100000, 100000, 100000},
        {R"({"maxParticles": 2147483647})", "expected an int from 0 to 100000, found an int (2147483647)", 10, 0, 1000},
        {R"({"maxParticles": -1})", "expected an int from 0 to 100000, found an int (-1)", 10, 0, 1000},
        {R"({"burstCount": 100001})", "expected an int from 0 to 100000, found an int (100001)", 10, 0, 1000},
        {R"({"burstCount": 1e30})", "expected an int from 0 to 100000, found a number (1e+30)", 10, 0, 1000},
        {R"({"rateOverTime": 1e30})", "expected a number from 0.0 to 100000.0, found a number (1e+30)", 10, 0, 1000},
        {R"({"rateOverTime": -5})", "expected a number from 0.0 to 100000.0, found an int (-5)", 10, 0, 1000},
    };
    Engine engine;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        auto* go = GameObject::Create("Smoke");
        // An inactive object does not play on awake, so no effect runs while its fields are being
        // loaded.
        go->SetActive(false);
        auto* smoke = go->AddComponent<ParticleSystem>();
        FakeLoadContext ctx;
        ctx.Load(*smoke, c.fields);
        if (*c.error) {
            // Asserted rather than expected, because the next line reads the first error and needs
            // it to exist.
            ASSERT_EQ(ctx.errors.size(), 1u);
            EXPECT_EQ(ctx.errors[0], c.error);
        } else {
            EXPECT_TRUE(ctx.errors.empty());
        }
        EXPECT_EQ(smoke->rateOverTime, c.rate);
        EXPECT_EQ(smoke->burstCount, c.burst);
        EXPECT_EQ(smoke->maxParticles, c.max);
    }
}

// A rate set in code may be far beyond any count: it is capped before it becomes an int.
TEST(ParticleSystem, AHugeRateFillsUpToTheMaximumAndNoFurther) {
    Engine engine;
    // At 0.05 s a frame, 1e9 asks for 50 million particles, which still fits an int; the larger
    // two do not, and converting such a float to int is undefined in C++.
    for (float rate : {1e9f, 1e30f, std::numeric_limits<float>::max()}) {
        SCOPED_TRACE(rate);
        auto* smoke = GameObject::Create("Smoke")->AddComponent<ParticleSystem>();
        smoke->maxParticles = 50;
        smoke->rateOverTime = rate;
        // Far longer than the 0.15 s stepped, so no particle dies and the count stays exactly at
        // the maximum.
        smoke->startLifetime = 10;
        engine.StepFrames(3, 0.05f);
        EXPECT_EQ(smoke->ParticleCount(), 50);
    }
}

}  // namespace

namespace {

// A run that never shows a frame keeps no trail points and makes no particles; the particle
// system still plays its cycle and ends it on time.
TEST(TrailRenderer, NothingIsKeptWhenNoFrameIsShown) {
    Engine engine;
    // Turned off before the first step, so no point or particle is left over from a shown frame.
    Presentation::SetFramesShown(engine, false);
    auto* go = GameObject::Create("Tyre");
    go->AddComponent<Mover>();
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->time = 0.5f;
    auto* puff = go->AddComponent<ParticleSystem>();
    puff->loop = false;
    puff->duration = 0.5f;
    puff->rateOverTime = 10;
    puff->startLifetime = 1;
    puff->Play();
    // With frames shown, 0.3 s would leave 3 trail points and about 3 particles. The emission
    // clock still runs: 0.3 s is inside the 0.5 s cycle, and 0.6 s after the next three frames is
    // past it.
    engine.StepFrames(3, 0.1f);
    EXPECT_EQ(trail->PositionCount(), 0u);
    EXPECT_EQ(puff->ParticleCount(), 0);
    EXPECT_TRUE(puff->IsEmitting());
    engine.StepFrames(3, 0.1f);
    EXPECT_FALSE(puff->IsEmitting());
}

}  // namespace
