/*
 * Drives the car's visual extras from two tick connections. Initialize stores the podium model's
 * home pose, paints the body and, for the player, starts the arrow updater. SetTireMarks starts or
 * ends a fixed-step check that switches each tyre's trail and smoke by ground contact, and starts
 * or stops the squeal with it. TakeBackWinner relies on the pose that Initialize stored.
 */
#include "car/CarEffects.h"

#include "car/ArcadeCarPhysics.h"
#include "car/CarAudio.h"
#include "car/CarController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Ticks.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Presentation.h"
#include "platform/render/TrailRenderer.h"

using namespace Platform;

namespace Game {

void CarEffects::Reflect(TypeBuilder<CarEffects>& t) {
    t.Field("arrow", &CarEffects::arrow)
        .Field("winner", &CarEffects::winner)
        .Field("bodyMaterial", &CarEffects::bodyMaterial)
        .Field("bodyMeshes", &CarEffects::bodyMeshes)
        .Field("tireMarks", &CarEffects::tireMarks)
        .Field("smokes", &CarEffects::smokes)
        .Field("ground", &CarEffects::ground)
        .Field("rayDistance", &CarEffects::rayDistance)
        .Field("isPlayer", &CarEffects::isPlayer);
    t.Method("SetTireMarks", &CarEffects::SetTireMarks)
        .Method("ClearSkidmarks", &CarEffects::ClearSkidmarks)
        .Method("TakeBackWinner", &CarEffects::TakeBackWinner);
}

Transform* CarEffects::Winner() const { return winner.Get(); }

void CarEffects::Initialize() {
    GameObject* go = GetGameObject();
    controller = go->GetComponent<CarController>();
    // Effects set up on their own (a showroom car) still find the car's sounds.
    audio = controller && controller->CarAudio() ? controller->CarAudio() : go->GetComponent<CarAudio>();
    // This pose is what TakeBackWinner restores, so Initialize has to run while the model is at
    // its home place and not on the podium.
    if (Transform* w = winner.Get()) {
        winnerParent = w->GetParent();
        winnerLocalPosition = w->GetLocalPosition();
        winnerLocalRotation = w->GetLocalRotation();
    }
    if (Material* paint = bodyMaterial.Get())
        for (const auto& mesh : bodyMeshes)
            if (MeshRenderer* r = mesh.Get()) r->SetMaterial(paint);

    if (!isPlayer) return;
    Transform* a = arrow.Get();
    if (!a) return;
    a->GetGameObject()->SetActive(true);
    // Initialize can run again on the same car, so the earlier updater is dropped before a new one
    // is connected.
    arrowUpdater.Disconnect();
    // The arrow shows where the finger asks the car to go, not where it heads yet.
    arrowUpdater = Ticks::EveryUpdate({this, [this] {
                       // References are read afresh on each tick, so a missing arrow, controller
                       // or physics just skips the update. The rotation is set in world space with
                       // yaw only, which keeps the arrow level while the car pitches or rolls.
                       Transform* shown = arrow.Get();
                       if (!shown || !shown->GetGameObject()->IsActiveInHierarchy()) return;
                       CarController* c = controller.Get();
                       if (ArcadeCarPhysics* p = c ? c->CarPhysics() : nullptr)
                           shown->SetRotation(Quaternion::Euler(0, p->YAngle(), 0));
                   }}).AddTo(go, EndOn::Disable);
}

void CarEffects::SetTireMarks(bool emit) {
    if (emit == tireMarksEmitting) return;
    CarAudio* sound = audio.Get();
    // The check has to end before the tyres are switched off below, or its next step could turn a
    // grounded tyre's trail on again.
    tireEffectUpdater.Disconnect();
    if (emit) {
        // The marks and the smoke are only seen: a run that never shows a frame casts no rays for them.
        if (Presentation::FramesShown())
            tireEffectUpdater =
                Ticks::EveryFixedUpdate({this, &CarEffects::TireCheck}).AddTo(GetGameObject(), EndOn::Disable);
        if (sound) sound->PlayTireBrake();
    } else {
        // Runs to the longer of the two lists: with 4 trails and 2 smokes, i goes from 0 to 3, and
        // SetTire checks each list's bounds itself.
        for (size_t i = 0; i < tireMarks.size() || i < smokes.size(); ++i) SetTire(i, false);
        if (sound) sound->StopTireBrake();
    }
    tireMarksEmitting = emit;
}

void CarEffects::TireCheck() {
    for (size_t i = 0; i < tireMarks.size(); ++i) {
        TrailRenderer* trail = tireMarks[i].Get();
        ParticleSystem* smoke = i < smokes.size() ? smokes[i].Get() : nullptr;
        // The smoke sits at the tyre's contact; a tyre without one casts from its trail.
        Transform* from = smoke ? smoke->GetTransform() : trail ? trail->GetTransform() : nullptr;
        if (!trail || !from) continue;
        // The ray follows the contact's own down direction, so it tilts with the car instead of
        // pointing along world down.
        const bool grounded = Physics::Raycast(from->GetPosition(), -from->Up(), rayDistance, ground);
        // The trail's emitting flag doubles as the tyre's last known state, so trail and smoke are
        // touched only when contact begins or ends.
        if (trail->emitting != grounded) SetTire(i, grounded);
    }
}

void CarEffects::SetTire(size_t i, bool grounded) {
    if (TrailRenderer* trail = i < tireMarks.size() ? tireMarks[i].Get() : nullptr) trail->emitting = grounded;
    if (ParticleSystem* smoke = i < smokes.size() ? smokes[i].Get() : nullptr) {
        smoke->SetEmissionEnabled(grounded);
        // Losing contact only turns emission off and leaves the system playing, so Play is needed
        // just for one that is not running yet.
        if (grounded && !smoke->IsPlaying()) smoke->Play();
    }
}

void CarEffects::ClearSkidmarks() {
    for (const auto& mark : tireMarks)
        if (TrailRenderer* trail = mark.Get()) trail->Clear();
}

void CarEffects::TakeBackWinner() {
    Transform* w = winner.Get();
    if (!w) return;
    // The parent comes first because the stored position and rotation are relative to it.
    w->SetParent(winnerParent.Get(), false);
    w->SetLocalPosition(winnerLocalPosition);
    w->SetLocalRotation(winnerLocalRotation);
    w->GetGameObject()->SetActive(false);
}

}  // namespace Game
