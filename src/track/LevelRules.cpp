#include "track/LevelRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <vector>

#include "car/BaseController.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "track/CarCheckPointController.h"
#include "track/CheckPoint.h"
#include "track/EnemyTrackPoint.h"
#include "track/ParkArea.h"
#include "track/TrackController.h"
#include "track/TrackMaster.h"
#include "track/WayPoint.h"

using Platform::GameObject;
using Platform::Vector3;

namespace Game {

namespace {

// Switched on as authored: the object and every parent up to the level's root. Parts switched off
// (the player's other cars, a camera for later) take no part in the race until code turns them on.
bool Live(const GameObject* go) {
    for (const Platform::Transform* t = go->GetTransform(); t; t = t->GetParent())
        if (!t->GetGameObject()->IsActiveSelf()) return false;
    return true;
}

template <class T>
std::vector<T*> LiveComponents(const GameObject& root) {
    std::vector<T*> out;
    for (T* c : root.GetComponentsInChildren<T>(true))
        if (Live(c->GetGameObject())) out.push_back(c);
    return out;
}

bool IsBelow(const GameObject* go, const GameObject* ancestor) {
    for (const Platform::Transform* t = go->GetTransform(); t; t = t->GetParent())
        if (t->GetGameObject() == ancestor) return true;
    return false;
}

std::string TypeName(const Platform::Component* c) {
    const Platform::TypeInfo* t = c->GetTypeInfo();
    return t ? t->name : std::string();
}

std::string Index(size_t i) { return "[" + std::to_string(i) + "]"; }

std::string PathOf(const Platform::Component* c) { return c->GetGameObject()->Path(); }

std::string Point(Vector3 p) {
    char text[96];
    std::snprintf(text, sizeof text, "(%g, %g, %g)", static_cast<double>(p.x), static_cast<double>(p.y),
                  static_cast<double>(p.z));
    return text;
}

bool Inside(const Platform::BoxCollider& box, Vector3 world) {
    const Vector3 p = box.GetTransform()->InverseTransformPoint(world) - box.center;
    return std::abs(p.x) <= box.size.x / 2 && std::abs(p.y) <= box.size.y / 2 && std::abs(p.z) <= box.size.z / 2;
}

class LevelCheck {
public:
    LevelCheck(const GameObject& level, const LevelRuleReport& report) : level(level), report(report) {}

    void Run() {
        gates = LiveComponents<EnemyTrackPoint>(level);
        owners = LiveComponents<BaseController>(level);
        const auto masters = LiveComponents<TrackMaster>(level);
        if (masters.size() != 1) {
            Say(&level, {}, {}, "expected one Game.TrackMaster, found " + std::to_string(masters.size()));
            if (masters.empty()) return;
        }
        const TrackMaster& master = *masters.front();
        Sections(master);
        for (const auto* track : LiveComponents<TrackController>(level))
            if (std::none_of(master.tracks.begin(), master.tracks.end(), [&](const auto& t) { return t.Get() == track; }))
                Say(track, {}, "expected to be listed in " + PathOf(&master) + " (" + TypeName(&master) +
                                   ").tracks, found it missing: nobody races this section");
        Gates();
        Respawns();
    }

private:
    void Say(const GameObject* object, std::string_view component, std::string_view field, const std::string& message) {
        report(object, component, field, message);
    }
    void Say(const Platform::Component* c, std::string_view field, const std::string& message) {
        report(c->GetGameObject(), TypeName(c), field, message);
    }

    void Sections(const TrackMaster& master) {
        const auto& tracks = master.tracks;
        if (tracks.empty()) Say(&master, "tracks", "expected the sections in track order, found none");
        for (size_t s = 0; s < tracks.size(); ++s) {
            const TrackController* track = tracks[s].Get();
            if (!track) {
                Say(&master, "tracks" + Index(s), "expected a section, found none");
                continue;
            }
            const TrackController* next = s + 1 < tracks.size() ? tracks[s + 1].Get() : nullptr;
            const bool last = s + 1 == tracks.size();
            if (last && track->nextTrack.Get())
                Say(track, "nextTrack",
                    "expected none on the last section, found " + PathOf(track->nextTrack.Get()) +
                        ": parking in the last section wins");
            else if (!last && next && track->nextTrack.Get() != next)
                Say(track, "nextTrack",
                    "expected " + PathOf(next) + ", the next section in " + PathOf(&master) + ", found " +
                        (track->nextTrack.Get() ? PathOf(track->nextTrack.Get()) : std::string("none")));
            Cars(*track);
            Spots(*track, last, next);
        }
    }

    void Cars(const TrackController& track) {
        if (track.cars.empty()) {
            Say(&track, "cars", "expected every car's owner, found none");
            return;
        }
        std::set<const BaseController*> listed;
        for (const auto& c : track.cars) listed.insert(c.Get());
        // When the section fills, the cars it does not list would race on for a spot that is gone.
        for (const BaseController* owner : owners)
            if (!listed.contains(owner))
                Say(&track, "cars", "expected every car's owner, found " + PathOf(owner) + " missing");
    }

    void Spots(const TrackController& track, bool last, const TrackController* next) {
        if (track.parkAreas.empty()) Say(&track, "parkAreas", "expected the section's spots, found none");
        for (size_t i = 0; i < track.parkAreas.size(); ++i) {
            const ParkArea* spot = track.parkAreas[i].Get();
            if (!spot) {
                Say(&track, "parkAreas" + Index(i), "expected a spot, found none");
                continue;
            }
            if (!IsBelow(spot->GetGameObject(), track.GetGameObject()))
                Say(&track, "parkAreas" + Index(i),
                    "expected a spot inside the section, found " + PathOf(spot) + " outside it");
            if (!Live(spot->GetGameObject()))
                Say(&track, "parkAreas" + Index(i), "expected a spot that is switched on, found " + PathOf(spot) + " off");
            if (spot->segments.empty()) Say(spot, "segments", "expected the scores by distance and angle, found none");
            if (last && spot->nextPoint.Get())
                Say(spot, "nextPoint", "expected none in the last section, found " +
                                           spot->nextPoint->GetGameObject()->Path() + ": parking there wins");
            if (!last) {
                if (!spot->nextPoint.Get())
                    Say(spot, "nextPoint", "expected the next section's start, found none");
                else if (next && !IsBelow(spot->nextPoint->GetGameObject(), next->GetGameObject()))
                    Say(spot, "nextPoint", "expected a place in the next section, " + PathOf(next) + ", found " +
                                               spot->nextPoint->GetGameObject()->Path());
                else
                    respawns.push_back({spot, "nextPoint", spot->nextPoint.Get()});
            }
            const WayPoint* wayPoint = spot->enemyWayPoint.Get();
            if (!wayPoint) {
                Say(spot, "enemyWayPoint", "expected the spot's way point, found none: opponents never head for it");
                continue;
            }
            int listing = 0;
            for (const EnemyTrackPoint* gate : gates)
                for (const auto& p : gate->points) listing += p.Get() == wayPoint;
            // A taken spot takes its way point out of one gate's choice; listed twice, it stays in the other.
            if (listing != 1)
                Say(spot, "enemyWayPoint",
                    "expected a way point listed by one gate, found " + wayPoint->GetGameObject()->Path() +
                        (listing == 0 ? " in none" : " in " + std::to_string(listing)));
        }
    }

    void Gates() {
        for (const EnemyTrackPoint* gate : gates) {
            if (gate->points.empty()) Say(gate, "points", "expected the way points the gate hands out, found none");
            for (size_t i = 0; i < gate->points.size(); ++i)
                if (!gate->points[i].Get()) Say(gate, "points" + Index(i), "expected a way point, found none");
        }
    }

    // Every place a car comes back lies inside a gate, so that an opponent there gets a fresh target.
    void Respawns() {
        for (const auto* car : level.GetComponentsInChildren<CarCheckPointController>(true)) {
            if (!car->checkPoint.Get()) Say(car, "checkPoint", "expected the car's start point, found none");
            else respawns.push_back({car, "checkPoint", car->checkPoint.Get()});
        }
        for (const auto* cp : LiveComponents<::CheckPoint>(level)) {
            if (!cp->point.Get()) Say(cp, "point", "expected the place cars come back to, found none");
            else respawns.push_back({cp, "point", cp->point.Get()});
        }
        for (const Respawn& r : respawns) {
            const Vector3 p = r.place->GetPosition();
            const bool inGate = std::any_of(gates.begin(), gates.end(), [&](const EnemyTrackPoint* g) {
                const auto* box = g->GetGameObject()->GetComponent<Platform::BoxCollider>();
                return box && !g->points.empty() && Inside(*box, p);
            });
            if (!inGate)
                Say(r.owner, r.field,
                    "expected a place inside a gate with way points, found " + r.place->GetGameObject()->Path() + " at " +
                        Point(p) + " in none: an opponent coming back there gets no target");
        }
    }

    struct Respawn {
        const Platform::Component* owner;
        std::string field;
        const Platform::Transform* place;
    };

    const GameObject& level;
    const LevelRuleReport& report;
    std::vector<EnemyTrackPoint*> gates;
    std::vector<BaseController*> owners;
    std::vector<Respawn> respawns;
};

}  // namespace

bool HoldsRace(const GameObject& root) { return root.GetComponentInChildren<TrackMaster>(true) != nullptr; }

void CheckLevel(const GameObject& level, const LevelRuleReport& report) { LevelCheck(level, report).Run(); }

}  // namespace Game
