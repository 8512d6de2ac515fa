#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class TrackController;

namespace Platform {
template <class T>
class TypeBuilder;
}

namespace Game {

class BaseController;

// The level's race result: the podium's three owners, taken section by section in track order.
class TrackMaster : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<TrackMaster>& t);

    // At most 3 distinct owners, first place first.
    std::vector<BaseController*> GetWinners() const;
    // Authoring aid: every track section of the scene.
    void FindTracks();

    std::vector<Platform::Ref<TrackController>> tracks;
};

}  // namespace Game
