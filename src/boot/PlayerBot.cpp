#include "boot/PlayerBot.h"

#include <algorithm>
#include <cmath>

#include "car/ArcadeCarPhysics.h"
#include "car/CarController.h"
#include "input/DragInput.h"
#include "input/InputManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Screen.h"
#include "platform/ui/UISystem.h"
#include "track/EnemyTrackPoint.h"
#include "track/ParkArea.h"
#include "track/PlayerController.h"
#include "track/TrackController.h"
#include "track/WayPoint.h"

// The bot is split in three so that its reach is plain to see: ScreenReader only reads (it keeps
// weak handles and reads through const pointers), PlayerBot::Think only decides (it sees nothing but a BotView), and ApplyFinger
// only touches the UI system, as a finger on the glass would. Nothing here drives a car directly.

namespace Zo::Boot {

using Platform::Vector2;
using Platform::Vector3;

namespace {

Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }

float Bearing(Vector3 from, Vector3 to) {
    return std::atan2(to.x - from.x, to.z - from.z) * Platform::Mathf::Rad2Deg;
}

float FlatDistance(Vector3 a, Vector3 b) { return Flat(b - a).Magnitude(); }

bool Shown(const Platform::GameObject* go) { return go && go->IsActiveInHierarchy(); }

Zo::InputSystem::DragInput* FindDial(const Platform::SceneManager& scenes) {
    // The control the input manager started is the one on screen; any dial will do otherwise.
    for (const Zo::Managers::InputManager* manager : scenes.FindObjectsOfType<Zo::Managers::InputManager>())
        if (auto* dial = dynamic_cast<Zo::InputSystem::DragInput*>(manager->controlSystem.Get()))
            if (dial->IsActiveAndEnabled()) return dial;
    return scenes.FindObjectOfType<Zo::InputSystem::DragInput>();
}

// The sections in track order: each chain from a section no other one leads to.
std::vector<TrackController*> SectionsInOrder(const Platform::SceneManager& scenes) {
    const std::vector<TrackController*> all = scenes.FindObjectsOfType<TrackController>();
    std::vector<TrackController*> order;
    for (TrackController* head : all) {
        const bool isNext = std::any_of(all.begin(), all.end(),
                                        [head](const TrackController* t) { return t->nextTrack.Get() == head; });
        if (isNext) continue;
        for (TrackController* t = head; t && order.size() <= all.size(); t = t->nextTrack.Get())
            if (std::find(order.begin(), order.end(), t) == order.end()) order.push_back(t);
    }
    return order;
}

void AddFreeSpots(const TrackController& section, std::vector<BotSpot>& out) {
    for (const Platform::Ref<ParkArea>& ref : section.parkAreas) {
        const ParkArea* spot = ref.Get();
        if (!spot || !spot->CanPark() || !Shown(spot->GetGameObject())) continue;
        const Platform::Transform* point = spot->parkPoint.Get();
        const Platform::Transform* frame = point ? point : spot->GetTransform();
        Vector3 forward = Flat(frame->Forward());
        forward = forward.Magnitude() > 1e-4f ? forward.Normalized() : Vector3::forward();
        out.push_back({spot->GetTransform()->GetPosition(), forward});
    }
}

}  // namespace

struct ScreenReader::Found {
    struct Section {
        Platform::Ref<TrackController> section;
        // The way the opponents are sent through the section: the way points of its track points,
        // less those at the spots (the spots are targets of their own).
        std::vector<Platform::Ref<Game::WayPoint>> path;
    };
    Platform::Ref<PlayerController> player;
    Platform::Ref<Zo::InputSystem::DragInput> dial;
    std::vector<Section> sections;  // in track order
    std::vector<Platform::Ref<Game::CarController>> cars;
};

ScreenReader::ScreenReader() : found(std::make_unique<Found>()) {}
ScreenReader::~ScreenReader() = default;
ScreenReader::ScreenReader(ScreenReader&&) noexcept = default;
ScreenReader& ScreenReader::operator=(ScreenReader&&) noexcept = default;

void ScreenReader::Find(const Platform::SceneManager& scenes) {
    Found f;
    f.player = scenes.FindObjectOfType<PlayerController>();
    f.dial = FindDial(scenes);
    const std::vector<Game::EnemyTrackPoint*> trackPoints = scenes.FindObjectsOfType<Game::EnemyTrackPoint>();
    for (TrackController* section : SectionsInOrder(scenes)) {
        Found::Section entry;
        entry.section = section;
        for (const Game::EnemyTrackPoint* trackPoint : trackPoints) {
            if (!trackPoint->GetTransform()->IsChildOf(section->GetTransform())) continue;
            for (const Platform::Ref<Game::WayPoint>& point : trackPoint->points)
                if (point && !point->GetGameObject()->GetComponentInParent<ParkArea>()) entry.path.push_back(point);
        }
        f.sections.push_back(std::move(entry));
    }
    for (Game::CarController* car : scenes.FindObjectsOfType<Game::CarController>(true)) f.cars.push_back(car);
    *found = std::move(f);
}

bool ScreenReader::Valid() const { return found->player && found->dial; }

BotView ScreenReader::Look() const {
    BotView view;
    view.screenSize = {static_cast<float>(Platform::Screen::Width()), static_cast<float>(Platform::Screen::Height())};

    if (const Zo::InputSystem::DragInput* dial = found->dial.Get()) {
        view.hasDial = true;
        view.dialAngle = dial->GetXInput();
        view.dialSensitivity = dial->sensitivity;
        view.dialWidth = dial->GetRectSize().x;
    }

    const PlayerController* player = found->player.Get();
    const Game::CarController* car = player ? player->Car() : nullptr;
    const Game::ArcadeCarPhysics* physics = car ? car->CarPhysics() : nullptr;
    if (!player || !physics) return view;
    view.cameraYaw = player->cameraAngle;

    const Platform::Transform* frame = physics->car.Get();
    view.carOnTrack = Shown(car->GetGameObject()) && (!frame || Shown(frame->GetGameObject()));
    view.carControllable = physics->canControl;
    view.carPosition = car->GetTransform()->GetPosition();
    if (const Platform::Rigidbody* motor = physics->CarRb()) view.carVelocity = Flat(motor->GetVelocity());
    if (const Platform::Transform* pivot = physics->handlingPivot.Get()) view.carHeading = pivot->GetEulerAngles().y;

    for (const Platform::Ref<Game::CarController>& ref : found->cars) {
        const Game::CarController* other = ref.Get();
        const Game::ArcadeCarPhysics* p = !other || other == car ? nullptr : other->CarPhysics();
        if (!p || p->isPlayer || !p->canControl || !Shown(other->GetGameObject())) continue;
        const Platform::Rigidbody* motor = p->CarRb();
        view.others.push_back({other->GetTransform()->GetPosition(), motor ? Flat(motor->GetVelocity()) : Vector3::zero()});
    }

    // The section the car races in is the first, in track order, that still lists its owner.
    const Game::BaseController* owner = player;
    for (const Found::Section& entry : found->sections) {
        const TrackController* section = entry.section.Get();
        if (!section) continue;
        const bool racing = std::any_of(section->cars.begin(), section->cars.end(),
                                        [owner](const auto& c) { return c.Get() == owner; });
        if (!racing) continue;
        AddFreeSpots(*section, view.freeSpots);
        for (const Platform::Ref<Game::WayPoint>& ref : entry.path)
            if (const Game::WayPoint* point = ref.Get(); point && Shown(point->GetGameObject()))
                view.path.push_back(point->GetTransform()->GetPosition());
        return view;
    }
    // Sections authored without car lists: every free spot is a candidate.
    for (const Found::Section& entry : found->sections)
        if (const TrackController* section = entry.section.Get()) AddFreeSpots(*section, view.freeSpots);
    return view;
}

BotView LookAtScreen(const Platform::SceneManager& scenes) {
    ScreenReader reader;
    reader.Find(scenes);
    return reader.Look();
}

void ApplyFinger(Platform::UISystem& ui, const std::vector<FingerAction>& actions) {
    constexpr int pointer = 0;
    for (const FingerAction& a : actions) {
        switch (a.kind) {
            case FingerAction::Kind::Down: ui.InjectPointerDown(pointer, a.position); break;
            case FingerAction::Kind::Move: ui.InjectPointerMove(pointer, a.position); break;
            case FingerAction::Kind::Up: ui.InjectPointerUp(pointer, a.position); break;
        }
    }
}

PlayerBot::PlayerBot(std::uint64_t seed, BotSkill s) : skill(s), random(seed ^ 0xB07B07B07ull) {}

void PlayerBot::BeginLevel() {
    state = State::Waiting;
    fingerDown = false;
    waitLeft = -1;
    stateTime = 0;
    hasTarget = false;
    lastSpeed = -1;
}

std::vector<FingerAction> PlayerBot::EndLevel() {
    std::vector<FingerAction> out;
    if (fingerDown) Release(out);
    state = State::Waiting;
    waitLeft = -1;
    return out;
}

float PlayerBot::Gauss() {
    // Sum of uniforms: close enough to a bell, and the same on every platform.
    float s = 0;
    for (int i = 0; i < 4; ++i) s += random.Range(-1.0f, 1.0f);
    return s * 0.866f;  // unit spread
}

float PlayerBot::ExpectedStop(float speed) const {
    constexpr float rest = 0.2f;  // the car counts as stopped below this
    if (speed <= rest) return 0;
    const float k = coastK, c = std::max(coastC, 0.05f);
    if (k < 1e-3f) return (speed * speed - rest * rest) / (2 * c);
    return (speed - rest) / k - c / (k * k) * std::log((k * speed + c) / (k * rest + c));
}

void PlayerBot::LearnCoast(const BotView& view, float dt) {
    const float speed = view.carVelocity.Magnitude();
    if (lastSpeed >= 0 && dt > 0 && view.carOnTrack && speed > 0.5f && speed < lastSpeed) {
        const double a = (lastSpeed - speed) / dt;
        sv += speed;
        sa += a;
        svv += double(speed) * speed;
        sva += speed * a;
        n += 1;
        const double det = n * svv - sv * sv;
        if (n >= 20 && det > 1e-6) {
            const double k = (n * sva - sv * sa) / det;
            const double c = (sa - k * sv) / n;
            if (k >= 0 && c >= 0) {
                coastK = static_cast<float>(k);
                coastC = static_cast<float>(c);
            }
        }
    }
    lastSpeed = speed;
}

float PlayerBot::SpotCost(const BotView& view, const BotSpot& spot) const {
    const float mine = FlatDistance(view.carPosition, spot.position);
    float cost = mine;
    if (hasAvoid && FlatDistance(spot.position, avoid) < 0.5f) cost += 1000.0f;
    for (const BotView::Other& other : view.others) {
        const float theirs = FlatDistance(other.position, spot.position);
        if (theirs >= mine - 1.0f) continue;
        const float speed = other.velocity.Magnitude();
        if (speed < 1.0f) {
            if (theirs < 3.0f) cost += 30.0f;  // sitting on it
            continue;
        }
        // Heading for it: the spot lies ahead, close to the line the car is moving along.
        const Vector3 to = Flat(spot.position - other.position);
        const Vector3 dir = other.velocity * (1.0f / speed);
        const float ahead = Vector3::Dot(to, dir);
        const float side = (to - dir * ahead).Magnitude();
        if (ahead > 0 && side < 2.0f) cost += 25.0f;
    }
    return cost;
}

const BotSpot* PlayerBot::ChooseSpot(const BotView& view, float dt) {
    // Stay with the chosen spot while it is free, looking again now and then: go for another
    // when it has become clearly better (an opponent is heading for ours).
    const BotSpot* current = nullptr;
    if (hasTarget)
        for (const BotSpot& spot : view.freeSpots)
            if (FlatDistance(spot.position, target) < 0.5f) current = &spot;
    rethinkLeft -= dt;
    // Close to the chosen spot there is no time for second thoughts.
    if (current && (rethinkLeft > 0 || FlatDistance(view.carPosition, current->position) < 10.0f)) return current;
    rethinkLeft = 0.3f;

    const BotSpot* best = nullptr;
    float bestCost = 0;
    for (const BotSpot& spot : view.freeSpots) {
        const float cost = SpotCost(view, spot);
        if (!best || cost < bestCost) best = &spot, bestCost = cost;
    }
    if (current && (!best || SpotCost(view, *current) <= bestCost + 3.0f)) return current;
    if (best) {
        hasTarget = true;
        target = best->position;
        bestDistance = FlatDistance(view.carPosition, target);
        progressTime = 0;
    }
    return best;
}

Vector3 PlayerBot::NextPoint(const BotView& view, const BotSpot& spot) const {
    // A path point still ahead (clearly nearer the spot than the car is), by the shortest way
    // through it; the spot itself once none is left.
    const float left = FlatDistance(view.carPosition, spot.position);
    const Vector3* best = nullptr;
    float bestWay = 0;
    for (const Vector3& p : view.path) {
        const float after = FlatDistance(p, spot.position);
        if (after > left - 3.0f) continue;
        const float way = FlatDistance(view.carPosition, p) + after;
        if (!best || way < bestWay) best = &p, bestWay = way;
    }
    return best ? *best : spot.position;
}

float PlayerBot::DesiredHeading(const BotView& view, const BotSpot& spot) const {
    Vector3 aim = NextPoint(view, spot);
    if (FlatDistance(aim, spot.position) < 0.01f) {
        // Line up with the spot first: aim at a point in front of it on the car's side, then at it.
        const Vector3 offset = Flat(view.carPosition - spot.position);
        const float along = Vector3::Dot(offset, spot.forward);
        const float lateral = (offset - spot.forward * along).Magnitude();
        if (std::fabs(along) > 5.0f && lateral > 1.0f)
            aim = spot.position + spot.forward * std::copysign(std::min(std::fabs(along) * 0.5f, 8.0f), along);
    }
    float heading = Bearing(view.carPosition, aim);
    // The car slides: lead the heading past the bearing by how far the motion lags behind it.
    const float speed = view.carVelocity.Magnitude();
    if (speed > 2.0f) {
        const float motion = std::atan2(view.carVelocity.x, view.carVelocity.z) * Platform::Mathf::Rad2Deg;
        heading += std::clamp(0.8f * Platform::Mathf::DeltaAngle(motion, heading), -40.0f, 40.0f);
    }
    return heading + aimOffset + (escapeLeft > 0 ? escapeOffset : 0);
}

float PlayerBot::TurnPixels(const BotView& view, float heading) const {
    // Screen up is the camera's yaw and the dial at angle a points to heading yaw - a; a drag of
    // dx pixels turns the dial by sensitivity * dx / width * -360 degrees.
    if (view.dialWidth <= 0 || view.dialSensitivity == 0) return 0;
    const float wanted = view.cameraYaw - heading;
    const float turn = Platform::Mathf::DeltaAngle(view.dialAngle, wanted);
    if (std::fabs(turn) < 1.0f) return 0;
    return -turn * view.dialWidth / (360.0f * view.dialSensitivity);
}

void PlayerBot::Press(std::vector<FingerAction>& out, const BotView& view, float turnPixels) {
    // Touch down where the coming slide has room.
    const float w = view.screenSize.x, h = view.screenSize.y;
    float x = w * 0.5f - std::clamp(turnPixels, -w * 0.35f, w * 0.35f) * 0.5f + random.Range(-0.08f, 0.08f) * w;
    x = std::round(std::clamp(x, w * 0.1f, w * 0.9f));
    const float y = std::round(h * random.Range(0.18f, 0.32f));
    finger = {x, y};
    out.push_back({FingerAction::Kind::Down, finger});
    fingerDown = true;
    ++presses;
    state = State::Driving;
    stateTime = 0;
    slowTime = 0;
    brakeFactor = std::max(0.3f, 1.0f + skill.brakeError * Gauss());
    aimLeft = 0;
}

void PlayerBot::Release(std::vector<FingerAction>& out) {
    out.push_back({FingerAction::Kind::Up, finger});
    fingerDown = false;
    ++releases;
    stateTime = 0;
}

void PlayerBot::Drive(std::vector<FingerAction>& out, const BotView& view, float dt) {
    const BotSpot* spot = ChooseSpot(view, dt);
    if (!spot || !view.carOnTrack) {
        Release(out);
        state = State::Coasting;
        return;
    }
    aimLeft -= dt;
    if (aimLeft <= 0) {
        aimOffset = skill.aimError * Gauss();
        aimLeft = skill.aimHold;
    }

    // Let go when the car would roll the rest of the way, as far as the bot can judge.
    const float speed = view.carVelocity.Magnitude();
    const float distance = FlatDistance(view.carPosition, spot->position);
    const float toSpot = Bearing(view.carPosition, spot->position);
    const float motion = speed > 0.5f ? std::atan2(view.carVelocity.x, view.carVelocity.z) * Platform::Mathf::Rad2Deg
                                      : view.carHeading;
    const bool closing = std::fabs(Platform::Mathf::DeltaAngle(motion, toSpot)) < 30.0f;
    const float stop = ExpectedStop(speed) * brakeFactor + speed * dt;
    // Any rest inside the spot parks: stopping a little short of the centre is quicker.
    if (distance < 1.0f || (closing && distance - skill.stopShort <= stop)) {
        Release(out);
        state = State::Coasting;
        return;
    }

    // Stuck against something (no headway for a while): let go, leave that spot alone for a
    // while and steer off to one side on the next try.
    escapeLeft -= dt;
    if (!view.carControllable || distance < bestDistance - 1.0f) {
        bestDistance = distance;
        progressTime = 0;
    } else {
        progressTime += dt;
    }
    if (progressTime > 1.5f && speed < 3.0f) {
        Release(out);
        state = State::Coasting;
        hasAvoid = view.freeSpots.size() > 1;
        avoid = spot->position;
        avoidLeft = 3.0f;
        hasTarget = false;
        escapeOffset = random.Range(0, 2) ? 60.0f : -60.0f;
        escapeLeft = 1.0f;
        return;
    }

    const float heading = DesiredHeading(view, *spot);
    float px = TurnPixels(view, heading);
    px = std::round(std::clamp(px, -skill.dragPixelsPerFrame, skill.dragPixelsPerFrame));
    // The car ignores the dial while it has no control (after a respawn it faces ahead again):
    // when it keeps heading elsewhere than the dial says, wiggle the finger so the dial speaks.
    const float dialHeading = view.cameraYaw - view.dialAngle;
    if (std::fabs(Platform::Mathf::DeltaAngle(view.carHeading, dialHeading)) > 20.0f) mismatchTime += dt;
    else mismatchTime = 0;
    if (px == 0 && mismatchTime > 0.3f) {
        px = nudge;
        nudge = -nudge;
        mismatchTime = 0;
    }
    if (px == 0) return;
    const float margin = 4.0f;
    if (finger.x + px < margin || finger.x + px > view.screenSize.x - margin) {
        // Out of room on the glass: lift and put the finger down again.
        Release(out);
        state = State::Regrip;
        waitLeft = 0.05f;
        return;
    }
    finger.x += px;
    out.push_back({FingerAction::Kind::Move, finger});
}

std::vector<FingerAction> PlayerBot::Think(const BotView& view, float dt) {
    std::vector<FingerAction> out;
    stateTime += dt;
    if (!fingerDown) LearnCoast(view, dt);
    else lastSpeed = -1;

    avoidLeft -= dt;
    if (avoidLeft <= 0) hasAvoid = false;
    // A car back on the track is worth a touch even while its control is still frozen: it drives
    // off the moment the control comes back, as a player holding the finger down would.
    const bool ready = view.hasDial && view.carOnTrack && !view.freeSpots.empty();
    switch (state) {
        case State::Driving:
            Drive(out, view, dt);
            break;
        case State::Coasting:
            if (!view.carOnTrack || view.carVelocity.Magnitude() < 0.2f) {
                state = State::Waiting;
                waitLeft = -1;
            }
            break;
        case State::Regrip:
            waitLeft -= dt;
            if (waitLeft <= 0 && ready) {
                const BotSpot* spot = ChooseSpot(view, dt);
                Press(out, view, spot ? TurnPixels(view, DesiredHeading(view, *spot)) : 0);
            } else if (!ready) {
                state = State::Waiting;
                waitLeft = -1;
            }
            break;
        case State::Waiting:
            if (!ready) {
                waitLeft = -1;
                break;
            }
            if (waitLeft < 0) {
                waitLeft = std::max(0.05f, skill.reactionTime + random.Range(-1.0f, 1.0f) * skill.reactionSpread);
                if (skill.lapse > 0 && random.Value() < skill.lapse) waitLeft += skill.lapseTime;
            }
            waitLeft -= dt;
            if (waitLeft <= 0) {
                waitLeft = -1;
                const BotSpot* spot = ChooseSpot(view, dt);
                Press(out, view, spot ? TurnPixels(view, DesiredHeading(view, *spot)) : 0);
            }
            break;
    }
    return out;
}

}  // namespace Zo::Boot
