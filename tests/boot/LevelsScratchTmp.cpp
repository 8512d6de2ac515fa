/*
 * Plays one chosen level with the autoplay run and prints a trace stamped with the step number:
 * the parked count of a section when it changes, large jumps of the player's car, its speed every
 * 50 steps, and a result line per level at the end. It asserts only that the run starts, so the
 * printed trace is what it is for.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include "boot/AutoplayRun.h"
#include "boot/GameHost.h"
#include "core/game/GameManager.h"
#include "core/managers/Level.h"
#include "core/managers/MainManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "track/PlayerCarSwitcher.h"
#include "track/TrackController.h"
#include "track/TrackMaster.h"
#include "car/ArcadeCarPhysics.h"
#include "car/CarController.h"
using Platform::Vector3;
TEST(LevelsScratch, Bot) {
    // Without LV in the environment the test skips before it touches the disk; with it, LV picks
    // the level and N the number of levels.
    const char* lv = std::getenv("LV"); if (!lv) GTEST_SKIP();
    std::system("rm -rf /tmp/lvbot2; mkdir -p /tmp/lvbot2");
    Zo::Boot::AutoplayOptions o; o.dataDir = "/tmp/lvbot2"; o.contentDir = LASTSPOT_SOURCE_DIR "/content"; o.levels = std::atoi(std::getenv("N")); o.onlyLevel = std::atoi(lv);
    o.seed = 24301;
    Zo::Boot::AutoplayRun run(o);
    ASSERT_TRUE(run.Start());
    Vector3 last; int f = 0; std::vector<int> counts;
    while (run.Step()) {
        ++f;
        auto* gm = Zo::Managers::MainManager::Instance()->GetGameManager();
        // Steps without a level still count in f, and last keeps its value, so the first sample
        // after a load is compared with the last position before it.
        if (!gm || !gm->level.Get()) continue;
        auto* lvl = gm->level->GetGameObject();
        auto* sw = lvl->GetComponentInChildren<Game::PlayerCarSwitcher>();
        auto* m = lvl->GetComponentInChildren<Game::TrackMaster>();
        if (!sw || !m) continue;
        // Counts start again from zero only when the number of sections changes; otherwise a drop
        // is printed as a change too.
        if (counts.size() != m->tracks.size()) counts.assign(m->tracks.size(), 0);
        for (size_t s = 0; s < m->tracks.size(); ++s) if (m->tracks[s]->parkAreasCount != counts[s]) { counts[s] = m->tracks[s]->parkAreasCount; std::printf("%5d  s%zu parks %d\n", f, s+1, counts[s]); }
        Vector3 p = sw->CurrentCar()->GetTransform()->GetPosition();
        if ((p-last).Magnitude() > 3) std::printf("%5d player jump (%.1f %.1f %.1f)->(%.1f %.1f %.1f)\n", f, last.x,last.y,last.z,p.x,p.y,p.z);
        if (f % 50 == 0) std::printf("%5d player (%.1f %.1f %.1f) v=%.1f drv=%d\n", f, p.x,p.y,p.z, sw->CurrentCar()->CarPhysics()->currentSpeed, sw->CurrentCar()->CarPhysics()->isDriving);
        last = p;
    }
    for (auto& l : run.Report().levels) std::printf("result %d band %d t %.1f\n", l.win, l.band, l.gameSeconds);
}
