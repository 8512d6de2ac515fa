/*
 * Builds the podium by merging the best cars of each section. The order of tracks decides the
 * places, since an owner keeps the place of its first appearance.
 */
#include "track/TrackMaster.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneManager.h"
#include "track/TrackController.h"

namespace Game {

namespace {
constexpr size_t PodiumSize = 3;
}

void TrackMaster::Reflect(Platform::TypeBuilder<TrackMaster>& t) {
    t.Field("tracks", &TrackMaster::tracks);
    t.Method("FindTracks", &TrackMaster::FindTracks);
}

// If the first section gives A and B and the next gives B and C, B is skipped the second time and
// the result is A, B, C. With too few owners the list is shorter, possibly empty.
std::vector<BaseController*> TrackMaster::GetWinners() const {
    std::vector<BaseController*> result;
    for (const auto& t : tracks) {
        const TrackController* track = t.Get();
        if (!track) continue;
        for (BaseController* owner : track->GetBestCars()) {
            if (std::find(result.begin(), result.end(), owner) != result.end()) continue;
            result.push_back(owner);
            if (result.size() == PodiumSize) return result;
        }
    }
    return result;
}

void TrackMaster::FindTracks() {
    tracks.clear();
    for (TrackController* track : Platform::Engine::Current().Scenes().FindObjectsOfType<TrackController>(true))
        tracks.emplace_back(track);
}

}  // namespace Game
