/*
 * Shows live driving figures as named elements of a debugger canvas. Start picks the canvas and
 * collects the cars and parking spots, and FindRace collects them again on LevelStart events, so
 * the lists and the player reference follow the level. Update then works from them each frame:
 * PlayerSpeed and PlayerPlace compute the figures, and the canvas draw calls, keyed by name,
 * refresh the same rows instead of adding new ones.
 */
#include "extras/RaceReadout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>

#include "car/ArcadeCarPhysics.h"
#include "car/BaseController.h"
#include "car/CarController.h"
#include "core/events/EventManager.h"
#include "core/events/Listener.h"
#include "core/managers/MainManager.h"
#include "extras/ZoDebugger.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "track/ParkArea.h"
#include "track/PlayerController.h"

namespace Zo::Utility::Debugger {

void RaceReadout::Reflect(Platform::TypeBuilder<RaceReadout>& t) { t.Field("canvas", &RaceReadout::canvas); }

void RaceReadout::Start() {
    // A canvas set beforehand is kept; otherwise the one on the same object is used, and with
    // neither Update draws nothing.
    if (!canvas) canvas = GetGameObject()->GetComponent<ZoDebuggerCanvas>();
    if (Zo::Managers::EventManager* bus = Zo::Managers::MainManager::Events())
        bus->Register(Zo::Managers::Events::EventTypes::LevelStart,
                      Zo::Managers::Events::Listener::Make(this, &RaceReadout::FindRace));
    // Fills the lists at once rather than waiting for the next LevelStart event.
    FindRace();
}

void RaceReadout::FindRace(const Zo::Managers::Events::EventArgs*) {
    const Platform::SceneManager& scenes = Platform::Engine::Current().Scenes();
    // Without the clearing, cars would pile up with each level start and be counted more than once
    // in the place.
    cars.clear();
    spots.clear();
    player = {};
    for (Game::BaseController* car : scenes.FindObjectsOfType<Game::BaseController>()) {
        cars.emplace_back(car);
        if (dynamic_cast<PlayerController*>(car)) player = car;
    }
    for (ParkArea* spot : scenes.FindObjectsOfType<ParkArea>()) spots.emplace_back(spot);
}

namespace {
// Null for a missing controller, one without a car, or a car whose object is inactive in the
// hierarchy; such cars take no part in the place count.
Platform::Transform* Body(const Game::BaseController* owner) {
    const Game::CarController* car = owner ? owner->Car() : nullptr;
    return car && car->GetGameObject()->IsActiveInHierarchy() ? car->GetTransform() : nullptr;
}
}  // namespace

float RaceReadout::PlayerSpeed() const {
    const Game::CarController* car = player ? player->Car() : nullptr;
    const Game::ArcadeCarPhysics* physics = car ? car->CarPhysics() : nullptr;
    return physics ? physics->currentSpeed : 0.0f;
}

int RaceReadout::PlayerPlace() const {
    const auto toFreeSpot = [this](const Platform::Transform* body) {
        // Infinity stands for "no free spot", and the first real distance replaces it.
        float best = std::numeric_limits<float>::infinity();
        for (const Platform::Ref<ParkArea>& spot : spots)
            if (spot && spot->CanPark())
                best = std::min(best, Platform::Vector3::Distance(body->GetPosition(), spot->GetTransform()->GetPosition()));
        return best;
    };
    const Platform::Transform* mine = Body(player.Get());
    if (!mine) return 0;
    const float own = toFreeSpot(mine);
    if (own == std::numeric_limits<float>::infinity()) return 0;
    // Ties do not count against the player: with the player 12 from a free spot and the others at
    // 8, 12 and 20, just one is nearer and the place is 2.
    int place = 1;
    for (const Platform::Ref<Game::BaseController>& car : cars) {
        const Platform::Transform* body = car.Get() == player.Get() ? nullptr : Body(car.Get());
        if (body && toFreeSpot(body) < own) ++place;
    }
    return place;
}

void RaceReadout::Update() {
    ZoDebuggerCanvas* draw = canvas.Get();
    if (!draw) return;
    // Under the wallet on the left, clear of the buttons.
    constexpr float Left = 24, Top = -390, Row = 46;
    const Platform::Color white(1, 1, 1, 1);
    // One buffer serves all three rows because DrawText copies the text into its label before it
    // returns.
    char line[64];
    std::snprintf(line, sizeof line, "Frame %.1f ms", static_cast<double>(Platform::Time::UnscaledDeltaTime() * 1000.0f));
    draw->DrawText("FrameTime", {Left, Top, 420, Row}, Anchors::TopLeft, line, white, 34, Platform::FontStyle::Bold);
    const float speed = PlayerSpeed();
    std::snprintf(line, sizeof line, "Speed %.1f m/s", static_cast<double>(speed));
    draw->DrawText("Speed", {Left, Top - Row, 420, Row}, Anchors::TopLeft, line, white, 34, Platform::FontStyle::Normal);
    if (const int place = PlayerPlace(); place > 0)
        std::snprintf(line, sizeof line, "Place %d of %d", place, static_cast<int>(cars.size()));
    else
        std::snprintf(line, sizeof line, "Place -");
    draw->DrawText("Place", {Left, Top - 2 * Row, 420, Row}, Anchors::TopLeft, line, white, 34, Platform::FontStyle::Normal);
    const Game::CarController* car = player ? player->Car() : nullptr;
    const Game::ArcadeCarPhysics* physics = car ? car->CarPhysics() : nullptr;
    // The bar shows the size of the speed without its sign. With no car the speed is 0 and the
    // maximum 1, so the bar is empty and its range is not zero.
    draw->DrawProgress("Speed", {Left, Top - 4 * Row - 10, 300, 24}, Anchors::TopLeft, std::abs(speed),
                       physics ? physics->maxSpeed : 1.0f, true);
}

}  // namespace Zo::Utility::Debugger
