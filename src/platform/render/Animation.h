#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Vector3.h"

namespace Platform {

template <class T>
class TypeBuilder;
class GameObject;

// What a track drives. Float drives a float field of a reflected component by name (a camera's
// field of view, a panel's alpha); its keys use the x of their value.
enum class AnimatedProperty { LocalPosition, LocalScale, LocalEulerAngles, Float };

struct AnimationKey {
    using Reflected = void;
    static void Reflect(TypeBuilder<AnimationKey>& t);
    float time = 0;
    Vector3 value;
};

// One animated value: on the object at `path` below the animation's object ("" is the object
// itself), linear between keys sorted by time, held before the first and after the last.
struct AnimationTrack {
    using Reflected = void;
    static void Reflect(TypeBuilder<AnimationTrack>& t);
    std::string path;
    AnimatedProperty property = AnimatedProperty::LocalPosition;
    std::string component;  // Float only: type name as in content files
    std::string field;      // Float only
    std::vector<AnimationKey> keys;
};

// A call made when playback passes `time`: the method `function` of every component on the
// animation's object that has it, with the parameter that fits the method (none, int, float, text).
struct AnimationEvent {
    using Reflected = void;
    static void Reflect(TypeBuilder<AnimationEvent>& t);
    float time = 0;
    std::string function;
    float floatParameter = 0;
    int intParameter = 0;
    std::string stringParameter;
};

// A named state ("Park", "Open", "JumpFov") with its tracks and events.
struct AnimationClip {
    using Reflected = void;
    static void Reflect(TypeBuilder<AnimationClip>& t);
    std::string name;
    float length = 0;  // seconds; 0 means up to the last key or event
    bool loop = false;
    float speed = 1;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;

    float Length() const;
};

// Plays one named clip at a time on its object, legacy style. Advances each frame on game time
// (or real time with `unscaledTime`, for menus shown while the game is paused). A clip that does
// not loop holds its last pose and stops at its end.
class Animation final : public Component {
public:
    static void Reflect(TypeBuilder<Animation>& t);

    std::vector<AnimationClip> clips;
    std::string defaultClip;
    bool playAutomatically = false;  // play defaultClip whenever enabled
    bool unscaledTime = false;

    // The clip from its start. False (with a log line, nothing else changes) for unknown names.
    bool Play(std::string_view name);
    // The default clip; false when there is none.
    bool Play();
    // Stops where it is; the pose stays.
    void Stop();
    bool IsPlaying() const { return playing; }
    bool IsPlaying(std::string_view name) const;

    bool HasClip(std::string_view name) const { return Find(name) >= 0; }
    const AnimationClip* GetClip(std::string_view name) const;
    // Adds a clip built in code, replacing one of the same name.
    void AddClip(AnimationClip clip);

    // The clip last played (still set after it ended or was stopped), or none.
    const AnimationClip* CurrentClip() const;
    std::string CurrentName() const;
    float GetTime() const { return time; }
    float GetNormalizedTime() const;

    // Moves playback on by `dt` seconds (before speed), applying the pose and firing events.
    void Advance(float dt);
    // Applies the current clip's pose at the current time.
    void Sample();

    void OnEnable() override;
    void Update() override;

private:
    int Find(std::string_view name) const;
    void PlayByName(const std::string& name) { Play(name); }
    void FireEvents(int clip, float from, float to, unsigned serial);
    void Check(const AnimationClip& clip) const;

    int current = -1;
    float time = 0;
    bool playing = false;
    bool fresh = false;   // no step since Play: events at time 0 are still due
    unsigned serial = 0;  // bumped by every Play and Stop, so event handlers can take over
};

}  // namespace Platform
