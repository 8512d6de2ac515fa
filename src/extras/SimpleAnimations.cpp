/*
 * Poses transforms from the game clock. The swing and the back-and-forth move work out the whole
 * pose from the game time on each tick, so they build up no error, while the rotator adds a small
 * turn to the current rotation every frame. The first two run through tick connections held in
 * updater, which end when the object is disabled.
 */
#include "extras/SimpleAnimations.h"

#include <cmath>

#include "platform/core/Reflection.h"
#include "platform/core/Ticks.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"

void RotateAnimation::Reflect(Platform::TypeBuilder<RotateAnimation>& t) {
    t.Field("speed", &RotateAnimation::speed)
        .Field("offset", &RotateAnimation::offset)
        .Field("from", &RotateAnimation::from)
        .Field("to", &RotateAnimation::to)
        .Field("ease", &RotateAnimation::ease);
}

void RotateAnimation::Awake() {
    // Authored in degrees of a full swing; the phase counts whole swings.
    speed /= 360;
    offset /= 360;
}

void RotateAnimation::OnEnable() {
    // Drops a connection still held, so that Apply is not run twice a frame.
    updater.Disconnect();
    updater = Platform::Ticks::EveryUpdate({this, [this] { Apply(Platform::Time::GameTime()); }});
}

void RotateAnimation::OnDisable() { updater.Disconnect(); }

void RotateAnimation::Apply(float time) {
    // Authored speed 180 and offset 90 become 0.5 and 0.25 in Awake, so time 1 gives 0.625; past 1
    // only the fraction counts.
    const float a = (time + offset) * speed;
    const float phase = Platform::Mathf::Clamp01(a - std::floor(a));
    const float v = Platform::Mathf::Clamp01(ease.Evaluate(phase));
    // Blends the angles themselves, so 0 to 360 makes a full turn.
    GetTransform()->SetLocalRotation(Platform::Quaternion::Euler(from + (to - from) * v));
}

void SineMoveAnimation::Reflect(Platform::TypeBuilder<SineMoveAnimation>& t) {
    t.Field("speed", &SineMoveAnimation::speed)
        .Field("startPos", &SineMoveAnimation::startPos)
        .Field("endPos", &SineMoveAnimation::endPos)
        .Field("ease", &SineMoveAnimation::ease);
}

void SineMoveAnimation::Start() {
    updater = Platform::Ticks::EveryUpdate({this, [this] { Apply(Platform::Time::GameTime()); }});
    updater.AddTo(GetGameObject(), Platform::EndOn::Disable);
}

void SineMoveAnimation::Apply(float time) {
    // At speed 1, time 1.5 gives 0.5 on the way back.
    const float p = Platform::Mathf::PingPong(time * speed, 1);
    const float v = Platform::Mathf::Clamp01(ease.Evaluate(p));
    GetTransform()->SetLocalPosition(startPos + (endPos - startPos) * v);
}

namespace Zo::Utility {

void SimpleRotator::Reflect(Platform::TypeBuilder<SimpleRotator>& t) {
    t.Field("rotationSpeed", &SimpleRotator::rotationSpeed);
}

void SimpleRotator::Update() {
    Platform::Transform* self = GetTransform();
    // The frame's turn stands on the right of the product, which keeps it about the object's own
    // axes.
    self->SetLocalRotation(self->GetLocalRotation() * Platform::Quaternion::Euler(rotationSpeed * Platform::Time::DeltaTime()));
}

}  // namespace Zo::Utility
