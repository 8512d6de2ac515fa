/*
 * Ties a pooled copy's engine callbacks to the pooling manager: being disabled can queue the copy,
 * and being moved to another parent gets it noted for the level-end collection.
 */
#include "core/pool/PoolElement.h"

#include "core/assets/SDKManager.h"
#include "core/managers/MainManager.h"
#include "core/pool/PoolingManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"

namespace Zo::Managers::Pool {

namespace {
// A copy going down with its scene (or the whole game) has nothing to return to.
bool GoingAway(const Platform::GameObject* go) {
    if (Platform::Engine::Current().IsQuitting()) return true;
    // Ancestors count too, since a copy can go down as part of a parent's destruction.
    for (; go; go = go->GetParent())
        if (go->IsDestroying()) return true;
    return false;
}
PoolingManager* Manager() { return MainManager::Pools(); }
}  // namespace

void PoolElement::Reflect(Platform::TypeBuilder<PoolElement>& t) {
    t.Field("poolId", &PoolElement::poolId).Field("goBackOnDisable", &PoolElement::goBackOnDisable);
    t.Method("GoBackToPool", &PoolElement::GoBackToPool);
    t.Method("Deactivator", &PoolElement::Deactivator);
}

void PoolElement::Initialize(bool gBackOnDisable, PoolID id) {
    goBackOnDisable = gBackOnDisable;
    poolId = id;
}

void PoolElement::GoBackToPool() {
    if (PoolingManager* manager = Manager()) manager->GoBackToPool(this);
}

void PoolElement::Deactivator() { GetGameObject()->SetActive(false); }

void PoolElement::OnDisable() {
    // The manager clears goBackOnDisable around its own disabling of new copies, so this test also
    // keeps those from queueing early.
    if (isApplicationQuitting || !goBackOnDisable || GoingAway(GetGameObject())) return;
    GoBackToPool();
}

void PoolElement::OnApplicationQuit() { isApplicationQuitting = true; }

void PoolElement::OnTransformParentChanged() {
    if (IsDestroying()) return;
    PoolingManager* manager = Manager();
    if (!manager) return;
    // A move to the pool root is not reported, so ResetPool can reparent while it walks its list
    // without that list growing.
    if (GetTransform()->GetParent() != manager->GetPoolParent()) manager->PoolElementParentChanged(this);
}

}  // namespace Zo::Managers::Pool
