#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Platform {
template <class T>
class TypeBuilder;
}
namespace Game {
class BaseController;
}
class ParkArea;
namespace Zo::Managers::Events {
class EventArgs;
}

namespace Zo::Utility::Debugger {

class ZoDebuggerCanvas;

// What a developer watches while tuning a level, drawn every frame on the debugger canvas beside
// it: the frame time, the player's speed (figure and bar) and race place. The place counts the
// cars nearer to a free spot than the player, so it is the order the spots would go in if every
// car drove straight there; it reads "-" with no player car or no free spot.
class RaceReadout : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<RaceReadout>& t);

    void Start() override;
    void Update() override;
    // The cars and spots of the level, found again at every level start.
    void FindRace(const Zo::Managers::Events::EventArgs* args = nullptr);
    // 1 for the leader; 0 when there is no place to give.
    int PlayerPlace() const;
    float PlayerSpeed() const;

    Platform::Ref<ZoDebuggerCanvas> canvas;

private:
    std::vector<Platform::Ref<Game::BaseController>> cars;
    std::vector<Platform::Ref<ParkArea>> spots;
    Platform::Ref<Game::BaseController> player;
};

}  // namespace Zo::Utility::Debugger
