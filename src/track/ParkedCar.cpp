/*
 * Poses a static copy of a car to match the real one and keeps the copy's colliders from acting on
 * a given car. Setup copies the pose in three layers, and IgnoreWith works from carColliders, so
 * that list has to be filled beforehand, by content or by FindColliders.
 */
#include "track/ParkedCar.h"

#include "car/ArcadeCarPhysics.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

using namespace Platform;

namespace Game {

void ParkedCar::Reflect(TypeBuilder<ParkedCar>& t) {
    t.Field("car", &ParkedCar::car)
        .Field("handlingPivot", &ParkedCar::handlingPivot)
        .Field("carColliders", &ParkedCar::carColliders)
        .Field("bodies", &ParkedCar::bodies);
    t.Method("FindColliders", &ParkedCar::FindColliders);
}

// The root takes the world pose, while the frame and the heading pivot take local ones, relative
// to their own parents. A layer missing on either side is skipped and the others still apply.
void ParkedCar::Setup(Transform* me, Transform* carPivot, Transform* realHandlingPivot, Material* bodyMaterial) {
    if (me) GetTransform()->SetPositionAndRotation(me->GetPosition(), me->GetRotation());
    if (Transform* frame = car.Get(); frame && carPivot) {
        frame->SetLocalPosition(carPivot->GetLocalPosition());
        frame->SetLocalRotation(carPivot->GetLocalRotation());
    }
    if (Transform* pivot = handlingPivot.Get(); pivot && realHandlingPivot) {
        pivot->SetLocalPosition(realHandlingPivot->GetLocalPosition());
        pivot->SetLocalRotation(realHandlingPivot->GetLocalRotation());
    }
    // By now the pose is set, so a null material skips only the repainting.
    if (!bodyMaterial) return;
    for (const auto& body : bodies)
        if (MeshRenderer* r = body.Get()) r->SetMaterial(bodyMaterial);
}

void ParkedCar::IgnoreWith(ArcadeCarPhysics* carPhysics) {
    if (!carPhysics) return;
    for (const auto& c : carColliders)
        if (Collider* collider = c.Get()) carPhysics->IgnoreWith(collider);
}

void ParkedCar::FindColliders() {
    // Emptied first, so running it again does not list a collider twice.
    carColliders.clear();
    for (Collider* c : GetGameObject()->GetComponentsInChildren<Collider>(true)) carColliders.push_back(c);
}

}  // namespace Game
