#include "boot/PlayerBot.h"

#include <algorithm>
#include <cmath>

#include "car/CarController.h"
#include "car/CarEffects.h"
#include "input/DragInput.h"
#include "input/InputManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/math/Elementary.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Screen.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"
#include "track/ParkArea.h"
#include "track/PlayerController.h"

// The bot is split in three so that its reach is plain to see: ScreenReader only reads what is
// drawn (renderers, the camera, the dial) through weak handles and const pointers, PlayerBot::Think
// only decides (it sees nothing but a BotView), and ApplyFinger only touches the UI system, as a
// finger on the glass would. Nothing here drives a car directly.

namespace Zo::Boot {

using Platform::Vector2;
using Platform::Vector3;

namespace {

Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }

float Bearing(Vector3 from, Vector3 to) {
    return Platform::Mathf::Atan2(to.x - from.x, to.z - from.z) * Platform::Mathf::Rad2Deg;
}

float FlatDistance(Vector3 a, Vector3 b) { return Flat(b - a).Magnitude(); }

float Yaw(Vector3 direction) { return Platform::Mathf::Atan2(direction.x, direction.z) * Platform::Mathf::Rad2Deg; }

bool Drawn(const Platform::MeshRenderer* r) { return r && r->IsActiveAndEnabled(); }

float LargestScale(const Platform::Transform& t) {
    const Vector3 s = t.GetLossyScale();
    return std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

Zo::InputSystem::DragInput* FindDial(const Platform::SceneManager& scenes) {
    // The control the input manager started is the one on screen; any dial will do otherwise.
    for (const Zo::Managers::InputManager* manager : scenes.FindObjectsOfType<Zo::Managers::InputManager>())
        if (auto* dial = dynamic_cast<Zo::InputSystem::DragInput*>(manager->controlSystem.Get()))
            if (dial->IsActiveAndEnabled()) return dial;
    return scenes.FindObjectOfType<Zo::InputSystem::DragInput>();
}

// Faster than this between two looks is no drive but a jump: the car was put back on the track.
constexpr float jumpPerLook = 1.0f;
// Slower than this a car is at rest, as far as the eye can tell.
constexpr float restSpeed = 0.5f;

}  // namespace

struct ScreenReader::Found {
    // A car as drawn: its body meshes (the first drawn one counts), followed from look to look.
    struct Car {
        std::vector<Platform::Ref<Platform::MeshRenderer>> bodies;
        bool player = false;
        bool seen = false;  // drawn at the last look
        Vector3 position;
        Vector3 velocity;
    };
    // A spot as drawn: the rectangle its painted lines enclose, and what else it draws when taken.
    struct Spot {
        Platform::Ref<Platform::GameObject> object;  // drawn or not
        Vector3 centre;
        Vector3 forward;  // along the spot's long side
        Vector3 right;
        float halfWidth = 0;
        float halfLength = 0;
        std::vector<Platform::Ref<Platform::Transform>> markers;
        bool taken = false;     // its marker was seen: a spot never frees up again within a level
        bool occupied = false;  // taken, or a car sits on it
    };
    Platform::Ref<Platform::Camera> camera;
    Platform::Ref<Zo::InputSystem::DragInput> dial;
    std::vector<Car> cars;
    std::vector<Spot> spots;
    long lastFrame = -1;
    BotView view;

    const Platform::MeshRenderer* Body(const Car& car) const {
        for (const auto& ref : car.bodies)
            if (const Platform::MeshRenderer* r = ref.Get(); Drawn(r)) return r;
        return nullptr;
    }
    bool Inside(const Spot& spot, Vector3 p) const {
        const Vector3 rel = Flat(p - spot.centre);
        return std::fabs(Vector3::Dot(rel, spot.right)) <= spot.halfWidth &&
               std::fabs(Vector3::Dot(rel, spot.forward)) <= spot.halfLength;
    }
    bool Parked(const Car& car) const {
        if (car.velocity.Magnitude() >= restSpeed) return false;
        return std::any_of(spots.begin(), spots.end(),
                           [&](const Spot& s) { return s.taken && Inside(s, car.position); });
    }
    static Spot Measure(ParkArea& area);
    void FollowCars(float dt);
    void SeeTakenSpots();
    void AddRowAhead(Vector3 trackForward);
};

ScreenReader::ScreenReader() : found(std::make_unique<Found>()) {}
ScreenReader::~ScreenReader() = default;
ScreenReader::ScreenReader(ScreenReader&&) noexcept = default;
ScreenReader& ScreenReader::operator=(ScreenReader&&) noexcept = default;

ScreenReader::Found::Spot ScreenReader::Found::Measure(ParkArea& area) {
    // The painted lines are the renderers drawn at full size when the level comes up; what starts
    // scaled to nothing (the taken marker) only grows when a car takes the spot.
    Spot spot;
    spot.object = area.GetGameObject();
    const Platform::Transform* frame = nullptr;
    Platform::Quaternion toFrame;
    Vector3 low, high;
    for (Platform::MeshRenderer* r : area.GetGameObject()->GetComponentsInChildren<Platform::MeshRenderer>(true)) {
        const Platform::Transform* t = r->GetTransform();
        if (LargestScale(*t) < 1e-3f) {
            spot.markers.push_back(r->GetTransform());
            continue;
        }
        // Every line lies square in the frame of the first: its box there is its centre plus half
        // its size.
        const Vector3 scale = t->GetLossyScale();
        const Vector3 size = r->DisplaySize();
        const Vector3 half{std::fabs(size.x * scale.x) * 0.5f, 0, std::fabs(size.z * scale.z) * 0.5f};
        if (!frame) {
            frame = t;
            toFrame = Platform::Quaternion::Inverse(t->GetRotation());
            low = -half, high = half;
        }
        const Vector3 centre = toFrame * (t->GetPosition() - frame->GetPosition());
        low = {std::min(low.x, centre.x - half.x), 0, std::min(low.z, centre.z - half.z)};
        high = {std::max(high.x, centre.x + half.x), 0, std::max(high.z, centre.z + half.z)};
    }
    if (!frame) return spot;  // nothing painted: a spot no one can see
    spot.centre = frame->GetPosition() + frame->GetRotation() * ((low + high) * 0.5f);
    spot.centre.y = frame->GetPosition().y;
    const Vector3 forward = Flat(frame->Forward());
    spot.forward = forward.Magnitude() > 1e-4f ? forward.Normalized() : Vector3::forward();
    spot.right = {spot.forward.z, 0, -spot.forward.x};
    spot.halfWidth = (high.x - low.x) * 0.5f;
    spot.halfLength = (high.z - low.z) * 0.5f;
    return spot;
}

void ScreenReader::Find(const Platform::SceneManager& scenes) {
    Found& f = *found;
    f.camera = Platform::Camera::Main();
    f.dial = FindDial(scenes);
    // The player knows which car is theirs: the ones under the player's own object.
    const PlayerController* player = scenes.FindObjectOfType<PlayerController>();
    const Platform::Transform* playerRoot = player ? player->GetTransform() : nullptr;
    f.cars.clear();
    for (const Game::CarController* car : scenes.FindObjectsOfType<Game::CarController>(true)) {
        const auto* looks = car->GetGameObject()->GetComponent<Game::CarEffects>();
        if (!looks || looks->bodyMeshes.empty()) continue;
        Found::Car entry;
        entry.bodies = looks->bodyMeshes;
        entry.player = playerRoot && car->GetTransform()->IsChildOf(playerRoot);
        f.cars.push_back(std::move(entry));
    }
    f.spots.clear();
    for (ParkArea* area : scenes.FindObjectsOfType<ParkArea>(true)) {
        Found::Spot spot = Found::Measure(*area);
        if (spot.halfLength > 0) f.spots.push_back(std::move(spot));
    }
    f.lastFrame = -1;
    f.view = BotView{};
}

bool ScreenReader::Valid() const {
    return found->dial && found->camera &&
           std::any_of(found->cars.begin(), found->cars.end(), [](const Found::Car& c) {
               return c.player && std::any_of(c.bodies.begin(), c.bodies.end(), [](const auto& b) { return bool(b); });
           });
}

void ScreenReader::Found::FollowCars(float dt) {
    for (Car& car : cars) {
        const Platform::MeshRenderer* body = Body(car);
        if (!body) {
            car.seen = false;
            car.velocity = Vector3::zero();
            continue;
        }
        const Vector3 position = body->GetTransform()->GetPosition();
        if (dt > 0) {
            const Vector3 moved = Flat(position - car.position);
            // Seen for the first time, or put back on the track: no speed to tell yet.
            car.velocity = car.seen && moved.Magnitude() <= jumpPerLook ? moved * (1.0f / dt) : Vector3::zero();
        }
        car.position = position;
        car.seen = true;
    }
}

void ScreenReader::Found::SeeTakenSpots() {
    for (Spot& spot : spots) {
        for (const auto& ref : spot.markers)
            if (const Platform::Transform* marker = ref.Get();
                marker && marker->GetGameObject()->IsActiveInHierarchy() && LargestScale(*marker) > 0.05f)
                spot.taken = true;
        // A car other than the player's at rest over it holds it for now (it parks there, or is
        // stuck on it); only the marker tells for good.
        spot.occupied = spot.taken || std::any_of(cars.begin(), cars.end(), [&](const Car& car) {
                            return !car.player && car.seen && car.velocity.Magnitude() < restSpeed &&
                                   Inside(spot, car.position);
                        });
    }
}

void ScreenReader::Found::AddRowAhead(Vector3 trackForward) {
    // The spots end the stretch of track the car is on in a row across it: the nearest row up the
    // track that the car has not left well behind.
    const float car = Vector3::Dot(Flat(view.carPosition), trackForward);
    bool any = false;
    float row = 0;
    for (const Spot& spot : spots) {
        const Platform::GameObject* go = spot.object.Get();
        if (!go || !go->IsActiveInHierarchy()) continue;
        const float along = Vector3::Dot(Flat(spot.centre), trackForward);
        if (along < car - 3 * spot.halfLength) continue;
        if (!any || along < row) row = along, any = true;
    }
    if (!any) return;
    for (const Spot& spot : spots) {
        const Platform::GameObject* go = spot.object.Get();
        if (!go || !go->IsActiveInHierarchy() || spot.occupied) continue;
        if (std::fabs(Vector3::Dot(Flat(spot.centre), trackForward) - row) > 1.0f) continue;
        view.freeSpots.push_back({spot.centre, spot.forward});
    }
}

const BotView& ScreenReader::Look() {
    Found& f = *found;
    BotView& view = f.view;
    view.screenSize = {static_cast<float>(Platform::Screen::Width()), static_cast<float>(Platform::Screen::Height())};
    view.freeSpots.clear();
    view.others.clear();

    // Speeds are measured over the game time since the last look; a second look in the same frame
    // sees nothing move.
    const long frame = Platform::Time::FrameCount();
    const float dt = f.lastFrame >= 0 && frame != f.lastFrame ? Platform::Time::DeltaTime() : 0.0f;
    f.lastFrame = frame;
    f.FollowCars(dt);
    f.SeeTakenSpots();

    view.hasDial = false;
    if (const Zo::InputSystem::DragInput* dial = f.dial.Get(); dial && dial->IsActiveAndEnabled()) {
        view.hasDial = true;
        const Platform::Transform* arrow = dial->arrow.Get();
        // The arrow shows the dial's angle, and keeps it between touches.
        view.dialAngle = arrow ? arrow->GetLocalEulerAngles().z : 0.0f;
        view.dialSensitivity = dial->sensitivity;
        const auto* area = dial->GetGameObject()->GetComponent<Platform::RectTransform>();
        view.dialWidth = area ? area->GetSize().x : 0.0f;
    }

    Vector3 trackForward = Vector3::forward();
    if (const Platform::Camera* camera = f.camera.Get()) {
        const Vector3 look = Flat(camera->GetTransform()->Forward());
        if (look.Magnitude() > 1e-4f) trackForward = look.Normalized();
        view.cameraYaw = Yaw(trackForward);
    }

    view.carOnTrack = false;
    for (const Found::Car& car : f.cars) {
        if (!car.seen) continue;
        if (car.player) {
            view.carOnTrack = true;
            view.carPosition = car.position;
            view.carVelocity = car.velocity;
            view.carHeading = Yaw(Flat(f.Body(car)->GetTransform()->Forward()));
        } else if (!f.Parked(car)) {
            view.others.push_back({car.position, car.velocity});
        }
    }
    f.AddRowAhead(trackForward);
    return view;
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

PlayerBot::PlayerBot(std::uint64_t seed, BotSkill s) : skill(s), random(seed ^ 0xB07B07B07ull) {
    thought.reserve(8);  // a frame's touches: a release and a press at most, and some moves
}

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
    return (speed - rest) / k - c / (k * k) * Platform::Mathf::Log((k * speed + c) / (k * rest + c));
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

float PlayerBot::DesiredHeading(const BotView& view, const BotSpot& spot) const {
    // Line up with the spot first: aim at a point in front of it on the car's side, then at it.
    Vector3 aim = spot.position;
    const Vector3 offset = Flat(view.carPosition - spot.position);
    const float along = Vector3::Dot(offset, spot.forward);
    const float lateral = (offset - spot.forward * along).Magnitude();
    if (std::fabs(along) > 5.0f && lateral > 1.0f)
        aim = spot.position + spot.forward * std::copysign(std::min(std::fabs(along) * 0.5f, 8.0f), along);
    float heading = Bearing(view.carPosition, aim);
    // The car slides: lead the heading past the bearing by how far the motion lags behind it.
    const float speed = view.carVelocity.Magnitude();
    if (speed > 2.0f) {
        const float motion = Platform::Mathf::Atan2(view.carVelocity.x, view.carVelocity.z) * Platform::Mathf::Rad2Deg;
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
    const float motion = speed > 0.5f
                             ? Platform::Mathf::Atan2(view.carVelocity.x, view.carVelocity.z) * Platform::Mathf::Rad2Deg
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
    if (distance < bestDistance - 1.0f) {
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

const std::vector<FingerAction>& PlayerBot::Think(const BotView& view, float dt) {
    std::vector<FingerAction>& out = thought;
    out.clear();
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
