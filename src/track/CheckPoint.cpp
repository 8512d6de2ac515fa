/*
 * Gives each checker this gate's respawn point on first contact. Setup arms contacts for the
 * authored layers, Interact looks for an IChecker on the touching body's object, and the checkers
 * list filters out repeats.
 */
#include "track/CheckPoint.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "track/IChecker.h"

using Game::Interfaces::IChecker;

void CheckPoint::Reflect(Platform::TypeBuilder<CheckPoint>& t) {
    t.Base<Game::Interactive::InteractiveObject>();
    t.Field("layers", &CheckPoint::layers).Field("point", &CheckPoint::point);
}

void CheckPoint::Start() {
    // Room for every car of a level (eight in the biggest) taken with the level, not in the race.
    checkers.reserve(16);
    Setup(layers);
}

bool CheckPoint::HasChecker(const Platform::Component* checker) const {
    return std::any_of(checkers.begin(), checkers.end(),
                       [checker](const Platform::Ref<Platform::Component>& c) { return c.Get() == checker; });
}

void CheckPoint::Interact(Platform::Collider* other) {
    Platform::Rigidbody* body = other->attachedRigidbody();
    if (!body) return;
    IChecker* checker = body->GetGameObject()->GetComponent<IChecker>();
    // The list holds component handles, hence the cross-cast; a null checker casts to null, so one
    // test covers both.
    auto* asComponent = dynamic_cast<Platform::Component*>(checker);
    if (!asComponent || HasChecker(asComponent)) return;
    // A car that turns back keeps its later point, because this gate now ignores it.
    checkers.emplace_back(asComponent);
    checker->CheckPoint(point.Get());
}
