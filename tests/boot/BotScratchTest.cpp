#include <gtest/gtest.h>
#include <cstdio>
#include <filesystem>
#include "boot/AutoplayRun.h"
#include "boot/GameHost.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "core/events/EventManager.h"
#include "core/events/Listener.h"
#include "core/managers/MainManager.h"
TEST(BotScratch, Trace) {
    const char* lv = std::getenv("LV");
    std::filesystem::remove_all("/tmp/botscratch/d"); std::filesystem::create_directories("/tmp/botscratch/d");
    Zo::Boot::AutoplayOptions o; o.dataDir = "/tmp/botscratch/d"; o.contentDir = LASTSPOT_SOURCE_DIR "/content";
    o.levels = 1; o.onlyLevel = lv ? std::atoi(lv) : 3; o.seed = std::getenv("SEED") ? std::atoi(std::getenv("SEED")) : 1;
    Zo::Boot::AutoplayRun run(o);
    ASSERT_TRUE(run.Start());
    long f = 0;
    auto* bus = Zo::Managers::MainManager::Instance()->GetEventManager();
    for (auto t : {Zo::Managers::Events::EventTypes::LevelFail, Zo::Managers::Events::EventTypes::LevelSuccess, Zo::Managers::Events::EventTypes::SuccessPark})
      bus->Register(t, Zo::Managers::Events::Listener::Lambda(&run, (uintptr_t)t+100, [t,&run](const Zo::Managers::Events::EventArgs*){ std::printf("EVENT %d at %.2f\n", (int)t, run.Host().GetEngine().GetClock().time);}));
    while (run.Step()) {
        if (++f % 25 == 0) {
            auto v = Zo::Boot::LookAtScreen(run.Host().GetEngine().Scenes());
            std::printf("t=%.2f on=%d ctl=%d pos=(%.1f,%.1f,%.1f) spd=%.1f head=%.0f dial=%.0f spots=%zu finger=%d\n", run.Host().GetEngine().GetClock().time,
                v.carOnTrack, v.carControllable, v.carPosition.x, v.carPosition.y, v.carPosition.z, v.carVelocity.Magnitude(), v.carHeading, v.dialAngle, v.freeSpots.size(), run.Bot().FingerDown());
        }
    }
    std::printf("%s", run.Report().ToJson().c_str());
}
