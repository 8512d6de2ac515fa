/*
 * Checks the playback of keyframed clips: a clip is added to an Animation component, started with
 * Play, moved on by engine frames of a fixed length, and judged by its clock and by the values it
 * drives. Time comes only from the step sizes, so each expected number can be worked out by hand.
 * Most tests use a root object with a child that the clip moves and turns; the later ones cover
 * events that call methods by name, tracks that drive component fields, and clips loaded from
 * JSON.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"
#include "platform/render/Animation.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTypes.h"
#include "platform/support/FakeLoadContext.h"

using namespace Platform;

namespace {

// A barrier that rises over one second when a spot is taken.
AnimationClip ParkClip() {
    // The tracks name the child they move, and values between two keys are interpolated linearly:
    // at 0.5 s the barrier is at y = 1 and turned by 45 degrees. No length is set, so the clip
    // ends at its last key, at 1 s.
    AnimationClip c;
    c.name = "Park";
    c.tracks.push_back({"Barrier", AnimatedProperty::LocalPosition, "", "", {{0, {0, 0, 0}}, {1, {0, 2, 0}}}});
    c.tracks.push_back({"Barrier", AnimatedProperty::LocalEulerAngles, "", "", {{0, {0, 0, 0}}, {1, {0, 0, 90}}}});
    return c;
}

struct Spot {
    GameObject* root;
    Transform* barrier;
    Animation* anim;
};

Spot MakeSpot() {
    Spot s;
    s.root = GameObject::Create("Spot");
    auto* b = GameObject::Create("Barrier");
    // The clip's tracks look for "Barrier" from the object that holds the Animation, so the
    // barrier has to be its child.
    b->GetTransform()->SetParent(s.root->GetTransform());
    s.barrier = b->GetTransform();
    s.anim = s.root->AddComponent<Animation>();
    s.anim->AddClip(ParkClip());
    return s;
}

TEST(Animation, PlayRunsTheNamedClipAndHoldsItsEndPose) {
    Engine engine;
    Spot s = MakeSpot();
    EXPECT_FALSE(s.anim->IsPlaying());
    ASSERT_TRUE(s.anim->Play("Park"));
    EXPECT_TRUE(s.anim->IsPlaying("Park"));
    EXPECT_FALSE(s.anim->IsPlaying("Open"));
    engine.StepFrames(5, 0.1f);
    EXPECT_NEAR(s.anim->GetTime(), 0.5f, 1e-4);
    EXPECT_NEAR(s.anim->GetNormalizedTime(), 0.5f, 1e-4);
    EXPECT_NEAR(s.barrier->GetLocalPosition().y, 1.0f, 1e-4);
    EXPECT_NEAR(s.barrier->GetLocalEulerAngles().z, 45.0f, 1e-2);

    // This makes 1.3 s in all, past the end of the clip. The clock stops at 1.0 and the last pose
    // stays; CurrentName still gives the clip although it no longer plays.
    engine.StepFrames(8, 0.1f);
    EXPECT_FALSE(s.anim->IsPlaying());
    EXPECT_EQ(s.anim->CurrentName(), "Park");
    EXPECT_FLOAT_EQ(s.anim->GetTime(), 1.0f);
    EXPECT_NEAR(s.barrier->GetLocalPosition().y, 2.0f, 1e-5);
}

TEST(Animation, UnknownNamesAreRefusedAndLeaveThePlayingClipAlone) {
    Engine engine;
    Spot s = MakeSpot();
    s.anim->Play("Park");
    engine.StepFrames(2, 0.1f);
    LogCapture log;
    // A refused Play logs the name and returns false without touching the running clip, whose
    // clock stays at 0.2 s.
    EXPECT_FALSE(s.anim->Play("Nope"));
    EXPECT_TRUE(log.Contains("Nope"));
    EXPECT_TRUE(s.anim->IsPlaying("Park"));
    EXPECT_NEAR(s.anim->GetTime(), 0.2f, 1e-4);
    EXPECT_FALSE(s.anim->Play());  // no default clip
}

TEST(Animation, PlayingAgainStartsOverAndStopFreezes) {
    Engine engine;
    Spot s = MakeSpot();
    s.anim->Play("Park");
    engine.StepFrames(6, 0.1f);
    s.anim->Play("Park");
    EXPECT_FLOAT_EQ(s.anim->GetTime(), 0.0f);
    // Two steps after the restart give 0.2 s and y = 0.4. Had the clip gone on from 0.6 s, y would
    // be 1.6.
    engine.StepFrames(2, 0.1f);
    EXPECT_NEAR(s.barrier->GetLocalPosition().y, 0.4f, 1e-4);
    // Stop leaves the barrier where it is and does not move it back to the first key.
    s.anim->Stop();
    engine.StepFrames(3, 0.1f);
    EXPECT_NEAR(s.barrier->GetLocalPosition().y, 0.4f, 1e-4);
    EXPECT_FALSE(s.anim->IsPlaying());
}

TEST(Animation, LoopingClipsWrap) {
    Engine engine;
    Spot s = MakeSpot();
    AnimationClip c = ParkClip();
    c.name = "Idle";
    c.loop = true;
    c.speed = 2;
    s.anim->AddClip(c);
    s.anim->Play("Idle");
    // Six steps of 0.1 s at speed 2 give 1.2 s, which wraps to 0.2 s in a clip of 1 s, so y = 0.4.
    engine.StepFrames(6, 0.1f);  // 1.2 s of clip time
    EXPECT_TRUE(s.anim->IsPlaying("Idle"));
    EXPECT_NEAR(s.anim->GetTime(), 0.2f, 1e-4);
    EXPECT_NEAR(s.barrier->GetLocalPosition().y, 0.4f, 1e-4);
}

TEST(Animation, ScaledClipsWaitForTheGameClockAndUnscaledOnesDoNot) {
    Engine engine;
    Spot game = MakeSpot();
    Spot menu = MakeSpot();
    menu.anim->unscaledTime = true;
    game.anim->Play("Park");
    menu.anim->Play("Park");
    // A time scale of 0 halts the game clock, while the frames still count 0.3 s of unscaled time
    // for the menu.
    Time::SetTimeScale(0);
    engine.StepFrames(3, 0.1f);
    EXPECT_FLOAT_EQ(game.anim->GetTime(), 0.0f);
    EXPECT_NEAR(menu.anim->GetTime(), 0.3f, 1e-4);
}

// Receives animation events.
class Listener : public Component {
public:
    static void Reflect(TypeBuilder<Listener>& t) {
        // Clip events hold method names as strings, so a method must be registered here for an
        // event to reach it.
        t.Method("Ding", &Listener::Ding).Method("Amount", &Listener::Amount).Method("Replay", &Listener::Replay);
    }
    int dings = 0;
    std::vector<float> amounts;
    void Ding() { ++dings; }
    void Amount(float v) { amounts.push_back(v); }
    void Replay() { GetGameObject()->GetComponent<Animation>()->Play("Park"); }
};

TEST(Animation, EventsCallMethodsOnTheObjectWhenPlaybackPassesThem) {
    RegisterComponent<Listener>("Test.AnimListener");
    Engine engine;
    Spot s = MakeSpot();
    auto* l = s.root->AddComponent<Listener>();
    AnimationClip c = ParkClip();
    c.name = "Win";
    // The first step fires the event at 0, so the start counts as passed. The next five move the
    // clock from 0.1 to 0.6 s, over 0.55, and the 2.5 arrives as Amount's argument. The event at
    // the very end fires once, although the frames run on.
    c.events = {{0.0f, "Ding", 0, 0, ""}, {0.55f, "Amount", 2.5f, 0, ""}, {1.0f, "Ding", 0, 0, ""}};
    s.anim->AddClip(c);
    s.anim->Play("Win");
    engine.StepFrames(1, 0.1f);
    EXPECT_EQ(l->dings, 1);  // the event at the start
    engine.StepFrames(5, 0.1f);
    EXPECT_EQ(l->amounts, std::vector<float>{2.5f});
    engine.StepFrames(10, 0.1f);
    EXPECT_EQ(l->dings, 2);
    EXPECT_EQ(l->amounts.size(), 1u);
}

TEST(Animation, AnEventThatPlaysAnotherClipTakesOver) {
    RegisterComponent<Listener>("Test.AnimListener");
    Engine engine;
    Spot s = MakeSpot();
    s.root->AddComponent<Listener>();
    AnimationClip c;
    c.name = "Intro";
    c.length = 0.2f;
    // Replay is due at 0.1 s and starts Park from inside the event call. Intro is then no longer
    // the current clip, so its Ding at 0.15 s is dropped.
    c.events = {{0.1f, "Replay", 0, 0, ""}, {0.15f, "Ding", 0, 0, ""}};
    s.anim->AddClip(c);
    s.anim->Play("Intro");
    engine.StepFrames(3, 0.1f);
    EXPECT_TRUE(s.anim->IsPlaying("Park"));
    EXPECT_EQ(s.root->GetComponent<Listener>()->dings, 0);
}

TEST(Animation, FloatTracksDriveReflectedFieldsSuchAsTheFieldOfView) {
    // The track finds its target through the names "Camera" and "fieldOfView", so the render types
    // have to be registered before it plays.
    RegisterRenderTypes();
    Engine engine;
    auto* go = GameObject::Create("CameraMaster");
    auto* cam = go->AddComponent<Camera>();
    auto* anim = go->AddComponent<Animation>();
    AnimationClip jump;
    jump.name = "JumpFov";
    // The empty target means the object that holds the Animation, and a float track uses only the
    // first number of each key. At 0.25 s, halfway from 60 to 80, the field of view is 70.
    jump.tracks.push_back({"", AnimatedProperty::Float, "Camera", "fieldOfView", {{0, {60, 0, 0}}, {0.5f, {80, 0, 0}}}});
    anim->AddClip(jump);
    anim->Play("JumpFov");
    engine.StepFrames(2, 0.125f);
    EXPECT_NEAR(cam->fieldOfView, 70.0f, 1e-3);
    engine.StepFrames(4, 0.125f);
    EXPECT_NEAR(cam->fieldOfView, 80.0f, 1e-3);

    AnimationClip bad = jump;
    bad.name = "Bad";
    bad.tracks[0].field = "nope";
    anim->AddClip(bad);
    LogCapture log;
    // An unknown field does not stop the clip: Play succeeds, the problem is logged and that track
    // is skipped. A working track would have set 70 after these two steps, so 80 shows that
    // nothing was written.
    EXPECT_TRUE(anim->Play("Bad"));
    EXPECT_TRUE(log.Contains("no float field 'nope'"));
    engine.StepFrames(2, 0.125f);  // skipped, no crash
    EXPECT_NEAR(cam->fieldOfView, 80.0f, 1e-3);
}

TEST(Animation, ClipsLoadFromContentAndPlayAutomatically) {
    RegisterRenderTypes();
    Engine engine;
    auto* go = GameObject::Create("Panel");
    // The object is inactive while its clips load, so automatic play begins at SetActive(true),
    // when the default clip is already there.
    go->SetActive(false);
    auto* anim = go->AddComponent<Animation>();
    FakeLoadContext ctx;
    ctx.Load(*anim, R"({"defaultClip": "Open", "playAutomatically": true, "clips": [
        {"name": "Open", "length": 0.3, "tracks": [{"property": "LocalScale", "keys": [
            {"time": 0, "value": [0, 0, 0]}, {"time": 0.3, "value": [1, 1, 1]}]}]},
        {"name": "Close", "loop": false}]})");
    ASSERT_TRUE(ctx.errors.empty()) << ctx.errors.front();
    EXPECT_TRUE(anim->HasClip("Close"));
    go->SetActive(true);
    EXPECT_TRUE(anim->IsPlaying("Open"));
    // Half of the 0.3 s clip gives a scale of 0.5.
    engine.StepFrames(1, 0.15f);
    EXPECT_NEAR(go->GetTransform()->GetLocalScale().x, 0.5f, 1e-4);
}

}  // namespace
