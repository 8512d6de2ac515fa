/*
 * Hands out idle copies from one ring queue per PoolID and takes them back, so copies are reused
 * before new ones are made. Initialize fills the queues and subscribes ResetPool; the fetch
 * overloads lead into one GetObjectById, and the return overloads end in Enqueue. Disabling a copy
 * can call back into this manager through PoolElement::OnDisable, in the middle of SetActive. The
 * handingOut and lastQueued ids and the element's goBackOnDisable flag govern that re-entry, so
 * the order of steps around SetActive matters.
 */
#include "core/pool/PoolingManager.h"

#include <string>
#include <utility>

#include "core/events/EventManager.h"
#include "core/assets/SDKManager.h"
#include "core/managers/MainManager.h"
#include "core/pool/PoolElement.h"
#include "platform/core/GameObject.h"
#include "platform/core/Instantiate.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"

namespace Zo::Managers {

using Events::EventTypes;
using Events::Listener;
using Platform::GameObject;
using Platform::Quaternion;
using Platform::Transform;
using Platform::Vector3;
using Pool::PoolElement;
using Pool::PoolID;

namespace Pool {

// The live entries are the count slots from head onward, wrapping at the end of the ring. An empty
// ring also satisfies the full test, so storage exists before the modulo below divides by its
// size.
void PoolQueue::Push(GameObject* go) {
    if (count == ring.size()) {
        // Unroll into a larger ring, oldest first.
        std::vector<Platform::Ref<GameObject>> grown;
        grown.reserve(ring.empty() ? 8 : ring.size() * 2);
        // With 8 full slots and head = 3, this copies slots 3 to 7 and then 0 to 2, so the oldest
        // entry lands at 0 and head can restart there.
        for (std::size_t i = 0; i < count; ++i) grown.push_back(ring[(head + i) % ring.size()]);
        // Size, not capacity, is the modulus, so the reserved slots must become real empty ones.
        grown.resize(grown.capacity());
        ring = std::move(grown);
        head = 0;
    }
    ring[(head + count) % ring.size()] = go;
    ++count;
}

GameObject* PoolQueue::Pop() {
    if (count == 0) return nullptr;
    GameObject* go = ring[head].Get();
    // Clearing the slot drops the handle, so the ring keeps no reference to a copy that has been
    // handed out.
    ring[head] = nullptr;
    head = (head + 1) % ring.size();
    --count;
    return go;
}

GameObject* PoolQueue::At(std::size_t i) const { return i < count ? ring[(head + i) % ring.size()].Get() : nullptr; }

bool PoolQueue::Contains(const GameObject* go) const {
    for (std::size_t i = 0; i < count; ++i)
        if (At(i) == go) return true;
    return false;
}

}  // namespace Pool

namespace {
PoolingManager::EffectPlayer& Player() {
    // Shared by all managers and built on first use, so the player can be installed before a
    // pooling manager exists.
    static PoolingManager::EffectPlayer player;
    return player;
}
}  // namespace

void PoolingManager::Reflect(Platform::TypeBuilder<PoolingManager>& t) {
    t.Field("poolingData", &PoolingManager::poolingData)
        .Field("poolParent", &PoolingManager::poolParent)
        .Field("testPoolId", &PoolingManager::testPoolId);
}

void PoolingManager::SetEffectPlayer(EffectPlayer player) { Player() = std::move(player); }

void PoolingManager::Initialize() {
    Transform* root = GetPoolParent();
    if (Pool::PoolingAsset* data = poolingData.Get()) {
        // The index is cast to a PoolID below, so entries beyond the enumeration are left out.
        const std::size_t n = std::min<std::size_t>(data->poolObjects.size(), Pool::PoolIDCount);
        for (std::size_t i = 0; i < n; ++i) {
            const Pool::PoolObject& entry = data->poolObjects[i];
            const auto id = static_cast<PoolID>(i);
            objectPools.emplace(id, Pool::PoolQueue{});
            const GameObject* original = entry.objectTemplate.Get();
            // The id keeps its empty queue even without a template, so FindQueue still finds it.
            if (!original) continue;
            for (int c = 0; c < entry.objectCount; ++c) {
                GameObject* copy = Platform::Instantiate(original, root);
                PoolElement* element = copy->GetComponent<PoolElement>();
                // The flag comes after the disabling, so the copy does not queue itself as well.
                if (element) element->goBackOnDisable = false;
                copy->SetActive(false);
                // The id is set before the copy can be fetched, because a later return by element
                // reads its queue from there.
                if (element) element->Initialize(entry.goBackOnDisable, id);
                Enqueue(id, copy);
            }
        }
    }
    if (EventManager* bus = MainManager::Events()) {
        bus->Register(EventTypes::LevelRestart, Listener::Make(this, &PoolingManager::ResetPool));
        bus->Register(EventTypes::LevelFinish, Listener::Make(this, &PoolingManager::ResetPool));
    }
}

// Start-up fills pools by entry position, but growth finds its template by name, so the two must
// agree for a pool to grow with its own kind of copy. The first matching entry wins.
const Pool::PoolObject* PoolingManager::FindEntry(PoolID poolId) const {
    const Pool::PoolingAsset* data = poolingData.Get();
    if (!data) return nullptr;
    const std::string_view name = Pool::PoolIDName(poolId);
    if (name.empty()) return nullptr;
    for (const Pool::PoolObject& entry : data->poolObjects)
        if (entry.poolName == name) return &entry;
    return nullptr;
}

GameObject* PoolingManager::GetObjectById(PoolID poolId, const Vector3& position, const Quaternion& rotation,
                                          bool active) {
    // Indexing creates an empty queue for an id not seen before, even if the fetch then returns
    // none.
    Pool::PoolQueue& queue = objectPools[poolId];
    GameObject* go = nullptr;
    // A copy destroyed behind the pool's back reads as none and is passed over.
    while (!go && !queue.Empty()) go = queue.Pop();

    PoolElement* fresh = nullptr;
    bool freshFlag = false;
    if (go) {
        // Only position and rotation are reset; a reused copy keeps the scale and parent of its
        // last use.
        go->GetTransform()->SetPositionAndRotation(position, rotation);
    } else {
        const Pool::PoolObject* entry = FindEntry(poolId);
        if (!entry || !entry->objectTemplate) return nullptr;
        Transform* root = GetPoolParent();
        go = Platform::Instantiate(entry->objectTemplate.Get(), position, rotation, root);
        fresh = go->GetComponent<PoolElement>();
        freshFlag = entry->goBackOnDisable;
        // Held off until the copy has its final active state and its pool id; otherwise a fetch
        // with active = false could queue the copy while also handing it to the caller.
        if (fresh) fresh->goBackOnDisable = false;
    }

    // Handing out must not queue the object again when this disables it.
    handingOut = go->Id();
    go->SetActive(active);
    // Cleared straight after SetActive, so that a later disabling of the same object queues it
    // normally.
    handingOut = {};
    if (fresh) fresh->Initialize(freshFlag, poolId);
    return go;
}

GameObject* PoolingManager::GetObjectById(PoolID poolId, bool active) {
    return GetObjectById(poolId, Vector3::zero(), Quaternion::Identity(), active);
}

GameObject* PoolingManager::GetObjectById(PoolID poolId, const Transform* at, bool active) {
    // Without a transform the copy is placed at the world origin, unrotated.
    if (!at) return GetObjectById(poolId, active);
    return GetObjectById(poolId, at->GetPosition(), at->GetRotation(), active);
}

GameObject* PoolingManager::GetObjectById(PoolID poolId, const Vector3& position, bool active) {
    return GetObjectById(poolId, position, Quaternion::Identity(), active);
}

GameObject* PoolingManager::GetObjectById(PoolID poolId, const Vector3& position, const Quaternion& rotation,
                                          const Vector3& targetScale) {
    GameObject* go = GetObjectById(poolId, position, rotation, true);
    if (go) go->GetTransform()->SetLocalScale(targetScale);
    return go;
}

GameObject* PoolingManager::GetParticleById(PoolID poolId, const Vector3& position, const Vector3& targetScale,
                                            const Transform* parentInfo) {
    GameObject* go = GetObjectById(poolId, position, Quaternion::Identity(), true);
    if (!go) return nullptr;
    Transform* t = go->GetTransform();
    t->SetLocalScale(targetScale);
    if (parentInfo) {
        // Under the same parent, an equal local position puts the effect where parentInfo is,
        // overriding the position argument. Leaving the pool root makes the copy's PoolElement
        // report the move, which is how ResetPool knows to fetch it back.
        t->SetParent(parentInfo->GetParent());
        t->SetLocalPosition(parentInfo->GetLocalPosition());
    }
    // The effect starts last, once scale and place are final; an empty function tests false and is
    // skipped.
    if (const EffectPlayer& play = Player()) play(go);
    return go;
}

GameObject* PoolingManager::GetParticleById(PoolID poolId, const Transform* reference) {
    return GetParticleById(poolId, reference, Vector3::one());
}

// Takes just the position from the reference; its rotation and parent play no part.
GameObject* PoolingManager::GetParticleById(PoolID poolId, const Transform* reference, const Vector3& targetScale) {
    const Vector3 at = reference ? reference->GetPosition() : Vector3::zero();
    return GetParticleById(poolId, at, targetScale, nullptr);
}

// The common end of the return paths. It does not search for an existing entry, so the object must
// not be queued already, or two fetches could hand out the same copy.
void PoolingManager::Enqueue(PoolID poolId, GameObject* object) {
    objectPools[poolId].Push(object);
    lastQueued = object->Id();
}

void PoolingManager::GoBackToPool(PoolElement* element) {
    if (!element || !element->GetGameObject()) return;
    GameObject* go = element->GetGameObject();
    // Reached when a fetch with active = false disables a return-on-disable copy: SetActive runs
    // OnDisable, which comes here, and the copy must stay with the caller.
    if (go->Id() == handingOut) return;
    Enqueue(element->poolId, go);
}

void PoolingManager::GoBackToPool(GameObject* object) {
    if (!object) return;
    Transform* root = GetPoolParent();
    object->GetTransform()->SetParent(root);
    // An object without a PoolElement has no pool id, so it is moved under the root but not
    // queued.
    if (PoolElement* element = object->GetComponent<PoolElement>()) Enqueue(element->poolId, object);
}

void PoolingManager::GoBackToPool(PoolID poolId, GameObject* object) {
    if (!object) return;
    // Drops the id left by an earlier return. If this object was the last one queued, then fetched
    // and now returned without return-on-disable, the stale id would match below and it would not
    // be queued.
    lastQueued = {};
    object->SetActive(false);
    if (lastQueued == object->Id()) return;  // its own return-on-disable queued it
    Enqueue(poolId, object);
}

void PoolingManager::PoolElementParentChanged(PoolElement* element) {
    if (element) parentsChangedPoolObjects.emplace_back(element);
}

void PoolingManager::OnPoolElementDestroyed(PoolElement* element) {
    Platform::Log("element Destroyed : " + (element ? element->Description() : std::string("null")));
}

GameObject* PoolingManager::GetTestObject() { return GetObjectById(testPoolId, true); }

// Moved copies are brought home first, because the second pass looks only beneath the pool root.
// The elements are held by Ref, so one destroyed since its move is passed over.
void PoolingManager::ResetPool(const Events::EventArgs*) {
    Transform* root = GetPoolParent();
    for (const auto& moved : parentsChangedPoolObjects)
        if (PoolElement* element = moved.Get()) element->GetTransform()->SetParent(root);
    parentsChangedPoolObjects.clear();

    GameObject* rootObject = root->GetGameObject();
    for (PoolElement* element : rootObject->GetComponentsInChildren<PoolElement>(false)) {
        GameObject* go = element->GetGameObject();
        // The root may carry a PoolElement itself and must stay enabled. Activity is checked again
        // because disabling an earlier copy also deactivates those nested in it. Return-on-disable
        // copies queue themselves during this call.
        if (go != rootObject && go->IsActiveInHierarchy()) go->SetActive(false);
    }
}

Transform* PoolingManager::GetPoolParent() const {
    return poolParent.Get() ? poolParent.Get() : GetTransform();
}

const Pool::PoolQueue* PoolingManager::FindQueue(PoolID poolId) const {
    // Uses find rather than indexing, so asking about an untouched pool does not create its queue.
    auto it = objectPools.find(poolId);
    return it == objectPools.end() ? nullptr : &it->second;
}

}  // namespace Zo::Managers
