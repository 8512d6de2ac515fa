#include "car/Forceable.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"

using namespace Platform;

namespace Game {

void Forceable::Reflect(TypeBuilder<Forceable>& t) { t.Field("canAddForce", &Forceable::canAddForce); }

void Forceable::Start() { rb = GetGameObject()->GetComponent<Rigidbody>(); }

void Forceable::AddForce(Vector3 force, ForceMode forceMode) {
    // A push that arrives before the first frame still finds the body.
    if (!rb) rb = GetGameObject()->GetComponent<Rigidbody>();
    if (Rigidbody* body = rb.Get()) body->AddForce(force, forceMode);
}

}  // namespace Game
