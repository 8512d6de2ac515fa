/*
 * Two hand-tuned runs of the bot on one level, steered by environment variables and read from
 * their printed output. Rate plays the level many times and prints the share won; Trace plays it
 * once and prints the bot's view of the screen at intervals. Both empty their data directory
 * first, so no stored progress from an earlier run carries over.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include <filesystem>
#include "boot/AutoplayRun.h"
// Numbers pass through a float on the way to the int options, so a seed above 16777216 may be
// rounded: 16777217 becomes 16777216. Text that is not a number gives 0, not the default.
static float Env(const char* n, float d) { const char* v = std::getenv(n); return v ? std::atof(v) : d; }
// Nothing is asserted here: the printed line is the result. The directory name holds the level, so
// runs of different levels do not delete each other's data.
TEST(BotScratch, Rate) {
    int lv = (int)Env("LV", 0);
    std::string dir = "/tmp/botscratch/r" + std::to_string(lv);
    std::filesystem::remove_all(dir); std::filesystem::create_directories(dir);
    Zo::Boot::AutoplayOptions o; o.dataDir = dir; o.contentDir = LASTSPOT_SOURCE_DIR "/content";
    o.levels = (int)Env("N", 40); o.onlyLevel = lv; o.seed = (int)Env("SEED", 1);
    // Each skill's current value is passed as its own default, so an unset variable leaves that
    // skill as it was.
    o.skill.reactionTime = Env("RT", o.skill.reactionTime);
    o.skill.reactionSpread = Env("RS", o.skill.reactionSpread);
    o.skill.aimError = Env("AE", o.skill.aimError);
    o.skill.brakeError = Env("BE", o.skill.brakeError);
    o.skill.lapse = Env("LP", o.skill.lapse);
    o.skill.lapseTime = Env("LT", o.skill.lapseTime);
    o.skill.dragPixelsPerFrame = Env("DP", o.skill.dragPixelsPerFrame);
    Zo::Boot::AutoplayRun run(o);
    auto& r = run.Run();
    // The last figure printed is game seconds per second of real time: 1200 game seconds played in
    // 60 come out as 20.
    double gs = 0; for (auto& l : r.levels) gs += l.gameSeconds;
    std::printf("RATE level %d: %d/%zu = %.0f%%  %.0f gs/ws\n", lv, r.Wins(), r.levels.size(), 100.0 * r.Wins() / r.levels.size(), gs / r.wallSeconds);
}
#include "boot/GameHost.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "core/events/EventManager.h"
#include "core/events/Listener.h"
#include "core/managers/MainManager.h"
#include "car/BaseController.h"
#include "car/CarController.h"
#include "car/ArcadeCarPhysics.h"
#include "platform/core/Transform.h"
#include "platform/core/GameObject.h"
TEST(BotScratch, Trace) {
    int lv = (int)Env("LV", 0);
    std::filesystem::remove_all("/tmp/botscratch/d"); std::filesystem::create_directories("/tmp/botscratch/d");
    Zo::Boot::AutoplayOptions o; o.dataDir = "/tmp/botscratch/d"; o.contentDir = LASTSPOT_SOURCE_DIR "/content";
    o.levels = 1; o.onlyLevel = lv; o.seed = (int)Env("SEED", 1);
    o.skill.reactionTime = Env("RT", o.skill.reactionTime);
    o.skill.aimError = Env("AE", o.skill.aimError);
    o.skill.brakeError = Env("BE", o.skill.brakeError);
    Zo::Boot::AutoplayRun run(o);
    ASSERT_TRUE(run.Start());
    long f = 0;
    auto* bus = Zo::Managers::MainManager::Instance()->GetEventManager();
    // The type is captured by value because the loop variable changes, and it is added to 100 to
    // give each of the three listeners its own id.
    for (auto t : {Zo::Managers::Events::EventTypes::LevelFail, Zo::Managers::Events::EventTypes::LevelSuccess, Zo::Managers::Events::EventTypes::SuccessPark})
      bus->Register(t, Zo::Managers::Events::Listener::Lambda(&run, (uintptr_t)t+100, [t,&run](const Zo::Managers::Events::EventArgs*){ std::printf("EVENT %d at %.2f\n", (int)t, run.Host().GetEngine().GetClock().time);}));
    int every = (int)Env("EVERY", 25);
    while (run.Step()) {
        // The count goes up before the test, so with the default of 25 the first line comes at
        // frame 25, then 50.
        if (++f % every == 0) {
            auto v = Zo::Boot::LookAtScreen(run.Host().GetEngine().Scenes());
            std::printf("t=%.2f on=%d ctl=%d pos=(%.1f,%.1f,%.1f) spd=%.1f head=%.0f dial=%.0f spots=%zu finger=%d |", run.Host().GetEngine().GetClock().time,
                v.carOnTrack, v.carControllable, v.carPosition.x, v.carPosition.y, v.carPosition.z, v.carVelocity.Magnitude(), v.carHeading, v.dialAngle, v.freeSpots.size(), run.Bot().FingerDown());
            for (auto* e : run.Host().GetEngine().Scenes().FindObjectsOfType<Game::CarController>()) {
                // Cars other than the player's are listed as (x,z), with a d after those being
                // driven.
                if (e->CarPhysics() && !e->CarPhysics()->isPlayer) { auto p = e->GetTransform()->GetPosition(); std::printf(" (%.0f,%.0f)%s", p.x, p.z, e->CarPhysics()->isDriving ? "d" : ""); }
            }
            std::printf("\n");
        }
    }
    std::printf("%s", run.Report().ToJson().c_str());
}
