#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include "boot/GameHost.h"
#include "core/events/EventArgs.h"
#include "core/events/EventRunner.h"
#include "core/game/GameManager.h"
#include "core/managers/Level.h"
#include "core/managers/MainManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/prefs/PlayerPrefs.h"
#include "track/DriverTypes.h"
#include "track/EnemyController.h"
#include "track/TrackController.h"
#include "track/TrackMaster.h"
#include "car/ArcadeCarPhysics.h"
using Platform::Vector3;
TEST(LevelsScratch, Trace) {
    const char* lv = std::getenv("LV"); if (!lv) GTEST_SKIP();
    int idx = std::atoi(lv);
    std::string dir = "/tmp/lvscratch"; std::system(("rm -rf " + dir + "; mkdir -p " + dir).c_str());
    Zo::Boot::GameHost game({dir, LASTSPOT_SOURCE_DIR "/content"});
    Game::RegisterDriverTypes();
    Platform::PlayerPrefs::SetInt("Level", idx);
    ASSERT_TRUE(game.Start());
    auto& engine = game.GetEngine();
    auto* main = Zo::Managers::MainManager::Instance();
    for (int i = 0; i < 600 && !main->GetGameManager()->level.Get(); ++i) engine.Step(1.0f / 60);
    auto* level = main->GetGameManager()->level->GetGameObject();
    auto* master = level->GetComponentInChildren<Game::TrackMaster>();
    auto enemies = level->GetComponentsInChildren<EnemyController>();
    Zo::Managers::Events::EventRunner::HoldStart(Zo::Managers::Events::Vector3Args(0, 1, 0));
    Zo::Managers::Events::EventRunner::HoldFinish(Zo::Managers::Events::Vector3Args(0, 1, 0));
    std::vector<Vector3> last; for (auto* e : enemies) last.push_back(e->Car()->GetTransform()->GetPosition());
    std::vector<int> counts(master->tracks.size(), 0);
    for (int f = 0; f < 60 * 60; ++f) {
        engine.Step(1.0f / 60);
        float t = f / 60.0f;
        for (size_t s = 0; s < master->tracks.size(); ++s) if (master->tracks[s]->parkAreasCount != counts[s]) { counts[s] = master->tracks[s]->parkAreasCount; std::printf("%6.2f section %zu parks %d\n", t, s+1, counts[s]); }
        for (size_t i = 0; i < enemies.size(); ++i) {
            Vector3 p = enemies[i]->Car()->GetTransform()->GetPosition();
            if ((p - last[i]).Magnitude() > 3) std::printf("%6.2f %s jump (%.1f %.1f %.1f) -> (%.1f %.1f %.1f)\n", t, enemies[i]->GetGameObject()->GetName().c_str(), last[i].x, last[i].y, last[i].z, p.x, p.y, p.z);
            last[i] = p;
        }
        if (std::getenv("TRACE") && f % 30 == 0) for (auto* e : enemies) { auto p = e->Car()->GetTransform()->GetPosition(); std::printf("%6.2f   %s (%.1f %.1f %.1f) v=%.1f tgt (%.1f %.1f) d=%.1f drv=%d\n", t, e->GetGameObject()->GetName().c_str(), p.x,p.y,p.z, e->Car()->CarPhysics()->currentSpeed, e->targetPosition.x, e->targetPosition.z, e->distanceToTarget, e->Car()->CarPhysics()->isDriving); }
        if (master->tracks.back()->parkAreasCount >= (int)master->tracks.back()->parkAreas.size()) { std::printf("done %.2f\n", t); break; }
    }
}
