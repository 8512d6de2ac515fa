/*
 * Checks an authored level against the rules a race relies on and reports each breach through the
 * caller's callback, without changing the level. LevelCheck gathers the live gates and car owners,
 * then goes through the sections in track order, the gates, the places where cars come back and
 * the straight lines from gates to way points. The order matters: Spots collects nextPoint places
 * while the sections are walked, and Respawns later tests them against the gates together with
 * those it gathers itself. Without a live TrackMaster the run ends after that one finding.
 */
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
#include "platform/physics/Rigidbody.h"
#include "track/CarCheckPointController.h"
#include "track/CheckPoint.h"
#include "track/DamageDealer.h"
#include "track/EnemyTrackPoint.h"
#include "track/ParkArea.h"
#include "track/RespawnArea.h"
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
    // Each object's own switch is read up to the root, because a switched-on object under a
    // switched-off parent still counts as off.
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

// The walk starts at the object itself, so an object counts as below itself and a place on the
// section's own object passes.
bool IsBelow(const GameObject* go, const GameObject* ancestor) {
    for (const Platform::Transform* t = go->GetTransform(); t; t = t->GetParent())
        if (t->GetGameObject() == ancestor) return true;
    return false;
}

// A component without type info gives an empty name instead of a null access.
std::string TypeName(const Platform::Component* c) {
    const Platform::TypeInfo* t = c->GetTypeInfo();
    return t ? t->name : std::string();
}

std::string Index(size_t i) { return "[" + std::to_string(i) + "]"; }

std::string PathOf(const Platform::Component* c) { return c->GetGameObject()->Path(); }

std::string Point(Vector3 p) {
    // A float in %g takes at most about 12 characters, so three of them with the punctuation need
    // some 42 and the text is not cut.
    char text[96];
    std::snprintf(text, sizeof text, "(%g, %g, %g)", static_cast<double>(p.x), static_cast<double>(p.y),
                  static_cast<double>(p.z));
    return text;
}

// Works in the box's local space, so the object's rotation and scale are accounted for. The faces
// belong to the box: with size.x 4 a local offset of 2 is inside and 2.1 is not. Unlike
// SpanInside, height counts here.
bool Inside(const Platform::BoxCollider& box, Vector3 world) {
    const Vector3 p = box.GetTransform()->InverseTransformPoint(world) - box.center;
    return std::abs(p.x) <= box.size.x / 2 && std::abs(p.y) <= box.size.y / 2 && std::abs(p.z) <= box.size.z / 2;
}

// The part of the ground-plane segment a→b (as fractions 0..1 of it) inside the box seen from
// above, or nothing: the box counts as a prism of any height.
struct Span {
    // The defaults describe an empty span, enter after leave, so returning {} means a miss.
    float enter = 1, leave = 0;
    bool Hit() const { return enter <= leave; }
};

// Clips the segment against the box's local x and z ranges in turn. Example: local x running from
// -4 to 4 against a half width of 1 gives (-1 + 4) / 8 = 0.375 and (1 + 4) / 8 = 0.625; if z stays
// at 0, the span is 0.375 to 0.625.
Span SpanInside(const Platform::BoxCollider& box, Vector3 a, Vector3 b) {
    const Platform::Transform* t = box.GetTransform();
    const Vector3 la = t->InverseTransformPoint(a) - box.center, lb = t->InverseTransformPoint(b) - box.center;
    Span s{0, 1};
    const float from[2] = {la.x, la.z}, to[2] = {lb.x, lb.z}, half[2] = {box.size.x / 2, box.size.z / 2};
    for (int k = 0; k < 2; ++k) {
        const float d = to[k] - from[k];
        // Parallel to this pair of faces the division below would blow up. Such a segment is
        // either outside them for its whole length, a miss, or between them, where they set no
        // limit.
        if (std::abs(d) < 1e-6f) {
            if (std::abs(from[k]) > half[k]) return {};
            continue;
        }
        float t0 = (-half[k] - from[k]) / d, t1 = (half[k] - from[k]) / d;
        // A segment running in the negative direction meets the far face first, so the two
        // fractions come out reversed.
        if (t0 > t1) std::swap(t0, t1);
        // The span only ever narrows. If the ranges of the two axes do not overlap, or the box
        // lies beyond an end of the segment, enter ends up greater than leave and Hit is false.
        s.enter = std::max(s.enter, t0);
        s.leave = std::min(s.leave, t1);
    }
    return s;
}

// How wide the box is across the track (world x), seen from above.
float WidthAcross(const Platform::BoxCollider& box) {
    const Platform::Transform* t = box.GetTransform();
    float lo = INFINITY, hi = -INFINITY;
    // The two low bits of i pick the signs of x and z, which visits all four corners. A turned box
    // is measured by its extreme corners: 2 by 2 turned by 45 degrees is about 2.83 wide.
    for (int i = 0; i < 4; ++i) {
        const Vector3 corner = box.center + Vector3{(i & 1 ? 0.5f : -0.5f) * box.size.x, 0, (i & 2 ? 0.5f : -0.5f) * box.size.z};
        const float x = t->TransformPoint(corner).x;
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
    return hi - lo;
}

// Holds the state of one pass over one level. Run fills gates and owners before the checks that
// read them, and respawns is only ever appended to, so an object is good for a single Run.
class LevelCheck {
public:
    LevelCheck(const GameObject& level, const LevelRuleReport& report) : level(level), report(report) {}

    void Run() {
        gates = LiveComponents<EnemyTrackPoint>(level);
        owners = LiveComponents<BaseController>(level);
        const auto masters = LiveComponents<TrackMaster>(level);
        // With several masters the check goes on with the first one found; with none there is no
        // section list to follow.
        if (masters.size() != 1) {
            Say(&level, {}, {}, "expected one Game.TrackMaster, found " + std::to_string(masters.size()));
            if (masters.empty()) return;
        }
        const TrackMaster& master = *masters.front();
        Sections(master);
        // Sections goes from the master's list to the level; this loop goes the other way and
        // finds live sections that the list leaves out.
        for (const auto* track : LiveComponents<TrackController>(level))
            if (std::none_of(master.tracks.begin(), master.tracks.end(), [&](const auto& t) { return t.Get() == track; }))
                Say(track, {}, "expected to be listed in " + PathOf(&master) + " (" + TypeName(&master) +
                                   ").tracks, found it missing: nobody races this section");
        Gates();
        Respawns();
        Lines();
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
            // Null both for the last section and before an empty slot, which is why last is kept
            // separately. With slot 1 of three empty, section 0 has no next but is not last, so
            // its nextTrack is not judged; the empty slot gets its own finding.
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
        // Empty entries land in the set as null and match no owner, so they neither hide a missing
        // car nor get reported.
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
            // A nextPoint that is missing or in the wrong section is reported here and kept out of
            // respawns, so it gives one finding rather than two. Before an empty slot, next is
            // null and the place goes on to Respawns without the section test.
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
            // Counts entries, not gates: a way point listed twice by the same gate also gives 2.
            // Only live gates are searched, so one listed solely by a switched-off gate counts as
            // in none.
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
            // An empty list skips this loop, so it yields just the finding above.
            for (size_t i = 0; i < gate->points.size(); ++i)
                if (!gate->points[i].Get()) Say(gate, "points" + Index(i), "expected a way point, found none");
        }
    }

    // Every place a car comes back lies inside a gate, so that an opponent there gets a fresh target.
    void Respawns() {
        // Cars are not filtered by Live, unlike the check points below: a car that is off for now
        // may be the one raced later and needs its start point too.
        for (const auto* car : level.GetComponentsInChildren<CarCheckPointController>(true)) {
            if (!car->checkPoint.Get()) Say(car, "checkPoint", "expected the car's start point, found none");
            else respawns.push_back({car, "checkPoint", car->checkPoint.Get()});
        }
        for (const auto* cp : LiveComponents<::CheckPoint>(level)) {
            if (!cp->point.Get()) Say(cp, "point", "expected the place cars come back to, found none");
            else respawns.push_back({cp, "point", cp->point.Get()});
        }
        // By now the list holds the nextPoint places from Spots as well as the start points and
        // check points added above.
        for (const Respawn& r : respawns) {
            const Vector3 p = r.place->GetPosition();
            const bool inGate = std::any_of(gates.begin(), gates.end(), [&](const EnemyTrackPoint* g) {
                const auto* box = g->GetGameObject()->GetComponent<Platform::BoxCollider>();
                // A gate without a box or without points cannot hand out a target, so it does not
                // count. A place above the box fails as well, even if it is inside seen from
                // above.
                return box && !g->points.empty() && Inside(*box, p);
            });
            if (!inGate)
                Say(r.owner, r.field,
                    "expected a place inside a gate with way points, found " + r.place->GetGameObject()->Path() + " at " +
                        Point(p) + " in none: an opponent coming back there gets no target");
        }
    }

    // An opponent crossing a gate heads straight for one of its way points until the next gate
    // hands it another. On the way there must be no water, hazard or wall: it would drown, crash
    // or stick there every time. What spans the whole track (a channel after a full-width ramp)
    // is jumped and does not count; nor do hazards that move, which only sometimes stand there.
    void Lines() {
        struct Obstacle {
            const Platform::BoxCollider* box;
            const char* kind;
        };
        std::vector<Obstacle> obstacles;
        // Sorts out the obstacles once, before any line is tested. A box that matches no case
        // keeps a null kind and is ignored. A wall has to be solid, on layer 0, free of a
        // Rigidbody on itself or its parents, and Standing.
        for (const auto* box : LiveComponents<Platform::BoxCollider>(level)) {
            const GameObject* go = box->GetGameObject();
            const char* kind = nullptr;
            if (go->GetComponent<RespawnArea>()) kind = "water";
            else if (go->GetComponent<DamageDealer>() && !Moves(go)) kind = "a hazard";
            else if (!box->isTrigger && go->GetLayer() == 0 && !go->GetComponentInParent<Platform::Rigidbody>() &&
                     Standing(*box))
                kind = "a wall";
            if (kind) obstacles.push_back({box, kind});
        }
        for (const EnemyTrackPoint* gate : gates) {
            const auto* gateBox = gate->GetGameObject()->GetComponent<Platform::BoxCollider>();
            if (!gateBox) continue;
            // The gate's own width stands in for the width of the track when full-width obstacles
            // are excused below.
            const float trackWidth = WidthAcross(*gateBox);
            Vector3 from = gate->GetTransform()->TransformPoint(gateBox->center);
            // Both ends are put at height 0, so that a difference in height does not leak into the
            // local x and z of a tilted box.
            from.y = 0;
            for (size_t i = 0; i < gate->points.size(); ++i) {
                const WayPoint* target = gate->points[i].Get();
                if (!target) continue;
                Vector3 to = target->GetTransform()->GetPosition();
                to.y = 0;
                // Only as far as the next gate on the way: there the opponent gets a new target.
                float until = 1;
                for (const EnemyTrackPoint* other : gates) {
                    const auto* otherBox = other->GetGameObject()->GetComponent<Platform::BoxCollider>();
                    // A gate without points gives no new target, so the opponent keeps its line
                    // through it and the line is not cut there.
                    if (other == gate || !otherBox || other->points.empty()) continue;
                    const Span span = SpanInside(*otherBox, from, to);
                    // The nearest gate wins: entered at 0.4 and 0.7, two gates leave until at 0.4.
                    // A gate that already covers the start has enter 0 and is skipped, or it would
                    // cut the whole line away.
                    if (span.Hit() && span.enter > 1e-3f) until = std::min(until, span.enter);
                }
                for (const Obstacle& o : obstacles) {
                    const Span span = SpanInside(*o.box, from, to);
                    // With until at 0.4, an obstacle entered at 0.3 is reported and one entered at
                    // 0.5 is left to the next gate's lines. With a gate 10 wide, obstacles 9 or
                    // wider are passed over.
                    if (!span.Hit() || span.enter >= until || WidthAcross(*o.box) >= 0.9f * trackWidth) continue;
                    Say(gate, "points" + Index(i),
                        std::string("expected a clear straight line to ") + target->GetGameObject()->Path() +
                            ", found " + o.kind + " on it, " + PathOf(o.box) + ": opponents heading there run into it");
                }
            }
        }
    }

    // Standing on the track and too tall to drive over: a wall, not the ground or a kerb.
    static bool Standing(const Platform::BoxCollider& box) {
        // Measured in world space, so the object's scale counts. A ground slab from -1 to 0 fails
        // on its bottom, a kerb 0.2 high fails on its height, and a wall from 0 to 1 passes.
        const Platform::Transform* t = box.GetTransform();
        const Vector3 bottom = t->TransformPoint(box.center - Vector3{0, box.size.y / 2, 0});
        const Vector3 top = t->TransformPoint(box.center + Vector3{0, box.size.y / 2, 0});
        return bottom.y > -0.25f && top.y - bottom.y >= 0.5f;
    }

    // A hazard animated along a path (the sweepers) stands on a line only part of the time.
    static bool Moves(const GameObject* go) {
        // Looks only at the object's own components, so the animation has to sit beside the
        // DamageDealer. The match is by type name: if the type is renamed, this text must follow.
        const auto& all = go->Components();
        return std::any_of(all.begin(), all.end(), [](const auto& c) { return TypeName(c.get()) == "SineMoveAnimation"; });
    }

    // A place to test, with the component and field that a finding about it is reported on. The
    // pointers are borrowed from the level, which must stay unchanged during the run.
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

// Not filtered by Live, unlike the count in Run, so a root can hold a race and still be reported
// for having no live TrackMaster.
bool HoldsRace(const GameObject& root) { return root.GetComponentInChildren<TrackMaster>(true) != nullptr; }

// The checker keeps references to both arguments and lives only for this call, so they stay valid
// throughout. Findings arrive before it returns; a level that keeps the rules causes no call of
// report.
void CheckLevel(const GameObject& level, const LevelRuleReport& report) { LevelCheck(level, report).Run(); }

}  // namespace Game
