#pragma once
#include "platform/core/Component.h"
#include "platform/core/Connection.h"
#include "platform/math/Vector3.h"
#include "platform/render/AnimationCurve.h"

namespace Platform {
template <class T>
class TypeBuilder;
}

// Swings the local rotation between two sets of Euler angles: the phase runs 0 to 1 every
// 360 / speed seconds, shifted by offset / 360 of a second's worth, and the curve shapes it.
class RotateAnimation : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<RotateAnimation>& t);

    float speed = 360;
    float offset = 0;
    Platform::Vector3 from;
    Platform::Vector3 to;
    Platform::AnimationCurve ease;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // The pose at game time `time`.
    void Apply(float time);

private:
    Platform::Connection updater;
};

// Moves the local position back and forth between two points, once there and back every
// 2 / speed seconds, shaped by the curve. Starts on its first frame only: an object switched off
// and on again stays still.
class SineMoveAnimation : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<SineMoveAnimation>& t);

    float speed = 1;
    Platform::Vector3 startPos;
    Platform::Vector3 endPos;
    Platform::AnimationCurve ease;

    void Start() override;
    void Apply(float time);

private:
    Platform::Connection updater;
};

namespace Zo::Utility {

// Spins its object about its own axes, degrees per second.
class SimpleRotator : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<SimpleRotator>& t);
    Platform::Vector3 rotationSpeed;
    void Update() override;
};

}  // namespace Zo::Utility
