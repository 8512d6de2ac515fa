#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/devices/Random.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace Platform {
class SceneManager;
class UISystem;
}  // namespace Platform

namespace Zo::Boot {

// A parking spot as the player sees it: where it is and which way it points.
struct BotSpot {
    Platform::Vector3 position;
    Platform::Vector3 forward;
};

// One frame of what a player sees on the screen: drawn objects, the camera and the dial. Filled
// by ScreenReader; the bot decides from this alone.
struct BotView {
    bool carOnTrack = false;  // the player's car is drawn (not hidden after a park)
    Platform::Vector3 carPosition;
    Platform::Vector3 carVelocity;  // horizontal, from how far the car moved since the last look
    float carHeading = 0;           // degrees, world yaw of the drawn body
    float cameraYaw = 0;            // degrees: screen up is this heading
    bool hasDial = false;
    float dialAngle = 0;            // the drawn arrow's angle in degrees
    float dialSensitivity = 1;
    float dialWidth = 0;            // the dial area's width, in its own units
    Platform::Vector2 screenSize;
    std::vector<BotSpot> freeSpots;  // the spots of the row ahead with no car drawn over them
    struct Other {
        Platform::Vector3 position;
        Platform::Vector3 velocity;  // horizontal
    };
    std::vector<Other> others;  // the opponents' cars drawn on the track, less those parked
};

// Reads the screen: the drawn cars and spots, the main camera and the steering dial, nothing the
// player could not see. Speeds come from successive looks, so it keeps each car's last position.
// Find() looks the level's objects up once (a walk of every scene); Look() then reads them each
// frame through weak handles, into a view it reuses (no allocation once its lists have grown).
class ScreenReader {
public:
    ScreenReader();
    ~ScreenReader();
    ScreenReader(ScreenReader&&) noexcept;
    ScreenReader& operator=(ScreenReader&&) noexcept;

    void Find(const Platform::SceneManager& scenes);
    // False when the level's cars, camera or dial have gone (a new level): Find again.
    bool Valid() const;
    // Once per frame: speeds are measured over the frames between two looks.
    const BotView& Look();

private:
    struct Found;
    std::unique_ptr<Found> found;
};

// What a finger does in one frame, in screen pixels.
struct FingerAction {
    enum class Kind { Down, Move, Up };
    Kind kind = Kind::Move;
    Platform::Vector2 position;
};

// Hands the finger's actions to the UI system as touches of one pointer: the bot's only way of
// acting on the game.
void ApplyFinger(Platform::UISystem& ui, const std::vector<FingerAction>& actions);

// How well the bot plays. Every imperfection is drawn from the bot's own seeded random source.
struct BotSkill {
    float reactionTime = 0.2f;         // mean seconds before a touch once the car is ready
    float reactionSpread = 0.1f;       // the delay varies by up to this much either way
    float aimError = 2.0f;             // degrees of heading error, redrawn every aimHold seconds
    float aimHold = 0.7f;
    float brakeError = 0.1f;           // relative error of the stopping distance, one draw per approach
    float dragPixelsPerFrame = 40.0f;  // the most a finger slides sideways in one frame
    float stopShort = 1.5f;            // aims to come to rest this far before the spot's centre
    float lapse = 0.0f;                // chance per approach of looking away for lapseTime
    float lapseTime = 0.8f;
};

// The player bot: each frame it looks at the screen and answers with finger actions. It aims for
// the nearest free spot of the row ahead, turns the dial with sideways drags, holds to drive and
// lets go early enough to roll to rest in the spot.
class PlayerBot {
public:
    explicit PlayerBot(std::uint64_t seed, BotSkill skill = {});

    // A new level: the dial has been reset and the finger is off the screen.
    void BeginLevel();
    // The level is decided: lift the finger if it is down.
    std::vector<FingerAction> EndLevel();
    // One frame of `dt` seconds. The list is the bot's own, good until the next Think: a frame's
    // thought allocates nothing.
    const std::vector<FingerAction>& Think(const BotView& view, float dt);

    bool FingerDown() const { return fingerDown; }
    long Presses() const { return presses; }
    long Releases() const { return releases; }
    const BotSkill& Skill() const { return skill; }

    // The stopping distance the bot expects from `speed`, from what it learnt of coasting.
    float ExpectedStop(float speed) const;

private:
    enum class State { Waiting, Driving, Coasting, Regrip };

    void Press(std::vector<FingerAction>& out, const BotView& view, float turnPixels);
    void Release(std::vector<FingerAction>& out);
    void Drive(std::vector<FingerAction>& out, const BotView& view, float dt);
    void LearnCoast(const BotView& view, float dt);
    const BotSpot* ChooseSpot(const BotView& view, float dt);
    // How bad a spot looks: its distance, more when an opponent nearer to it is heading for it.
    float SpotCost(const BotView& view, const BotSpot& spot) const;
    float DesiredHeading(const BotView& view, const BotSpot& spot) const;
    float TurnPixels(const BotView& view, float heading) const;
    float Gauss();

    BotSkill skill;
    Platform::Random random;
    std::vector<FingerAction> thought;  // Think's actions
    State state = State::Waiting;
    bool fingerDown = false;
    Platform::Vector2 finger;
    float waitLeft = -1;       // reaction still to come; < 0 when not counting
    float stateTime = 0;
    float aimOffset = 0;
    float aimLeft = 0;
    float brakeFactor = 1;
    float slowTime = 0;
    float progressTime = 0;    // since the distance to the spot last shrank clearly
    float bestDistance = 0;
    float escapeLeft = 0;      // steering off to one side to get unstuck
    float escapeOffset = 0;
    float mismatchTime = 0;    // the car has not taken the dial's heading for this long
    float nudge = 1;
    bool hasAvoid = false;     // a spot the bot could not reach, left alone for a while
    Platform::Vector3 avoid;
    float avoidLeft = 0;
    bool hasTarget = false;
    Platform::Vector3 target;
    float rethinkLeft = 0;
    long presses = 0;
    long releases = 0;

    // Coasting learnt as deceleration = k * speed + c, by least squares over what the bot saw.
    double sv = 0, sa = 0, svv = 0, sva = 0, n = 0;
    float lastSpeed = -1;
    float coastK = 2.0f, coastC = 4.0f;
};

}  // namespace Zo::Boot
