#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <vector>

#include "core/pool/PoolID.h"
#include "core/pool/PoolObject.h"
#include "platform/core/Component.h"
#include "platform/core/DataAsset.h"
#include "platform/core/Ref.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Platform {
class GameObject;
class Transform;
template <class T>
class TypeBuilder;
}  // namespace Platform

namespace Zo::Managers::Events {
class EventArgs;
}

namespace Zo::Managers {

namespace Pool {
class PoolElement;

// First in, first out, on a ring buffer: steady fetch and return cycles reuse its storage.
class PoolQueue {
public:
    bool Empty() const { return count == 0; }
    std::size_t Count() const { return count; }
    void Push(Platform::GameObject* go);
    // The oldest entry; none when empty.
    Platform::GameObject* Pop();
    Platform::GameObject* At(std::size_t i) const;  // 0 is the oldest
    bool Contains(const Platform::GameObject* go) const;

private:
    std::vector<Platform::Ref<Platform::GameObject>> ring;
    std::size_t head = 0;
    std::size_t count = 0;
};
}  // namespace Pool

// One first-in-first-out queue of idle copies per PoolID, filled from the authored asset at
// start-up and grown on demand. At every level end it pulls back the copies that were attached
// elsewhere and disables every copy in use.
class PoolingManager : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<PoolingManager>& t);

    // Fills the pools and listens for the level ends.
    void Initialize();

    // The core fetch: the oldest idle copy placed at the world position and rotation (its parent
    // unchanged), or a new copy under the pool root when the queue is dry; none when no entry
    // bears the id's name.
    Platform::GameObject* GetObjectById(Pool::PoolID poolId, const Platform::Vector3& position,
                                        const Platform::Quaternion& rotation, bool active);
    Platform::GameObject* GetObjectById(Pool::PoolID poolId, bool active);
    Platform::GameObject* GetObjectById(Pool::PoolID poolId, const Platform::Transform* at, bool active);
    Platform::GameObject* GetObjectById(Pool::PoolID poolId, const Platform::Vector3& position, bool active);
    // Always active, with the given local scale.
    Platform::GameObject* GetObjectById(Pool::PoolID poolId, const Platform::Vector3& position,
                                        const Platform::Quaternion& rotation, const Platform::Vector3& targetScale);

    // Active at `position` with `targetScale`; with parentInfo, moved under parentInfo's parent at
    // parentInfo's local position. Then its effect is played (see SetEffectPlayer).
    Platform::GameObject* GetParticleById(Pool::PoolID poolId, const Platform::Vector3& position,
                                          const Platform::Vector3& targetScale, const Platform::Transform* parentInfo);
    Platform::GameObject* GetParticleById(Pool::PoolID poolId, const Platform::Transform* reference);
    Platform::GameObject* GetParticleById(Pool::PoolID poolId, const Platform::Transform* reference,
                                          const Platform::Vector3& targetScale);

    // Queues the element's object; changes nothing else.
    void GoBackToPool(Pool::PoolElement* element);
    // Moves the object under the pool root and queues it by its PoolElement's id; not disabled.
    void GoBackToPool(Platform::GameObject* object);
    // Disables the object and queues it under poolId, unless the disabling already queued it (a
    // return-on-disable element): an object is queued once.
    void GoBackToPool(Pool::PoolID poolId, Platform::GameObject* object);

    void PoolElementParentChanged(Pool::PoolElement* element);
    void OnPoolElementDestroyed(Pool::PoolElement* element);
    Platform::GameObject* GetTestObject();
    // The level-end collection.
    void ResetPool(const Events::EventArgs* args);

    // Plays the effect of a fetched particle object. The rendering layer installs it; without one
    // GetParticleById only places the object.
    using EffectPlayer = std::function<void(Platform::GameObject*)>;
    static void SetEffectPlayer(EffectPlayer player);

    // The authored pool root, or this object when none is set.
    Platform::Transform* GetPoolParent() const;
    // The queue of an id, or none when it has never been touched.
    const Pool::PoolQueue* FindQueue(Pool::PoolID poolId) const;

    Platform::AssetRef<Pool::PoolingAsset> poolingData;
    Platform::Ref<Platform::Transform> poolParent;
    Pool::PoolID testPoolId = Pool::PoolID::Currency;
    std::vector<Platform::Ref<Pool::PoolElement>> parentsChangedPoolObjects;
    std::map<Pool::PoolID, Pool::PoolQueue> objectPools;

private:
    void Enqueue(Pool::PoolID poolId, Platform::GameObject* object);
    const Pool::PoolObject* FindEntry(Pool::PoolID poolId) const;
    Platform::ObjectId lastQueued;  // the object the latest Enqueue took
    Platform::ObjectId handingOut;  // the object a fetch is activating or deactivating
};

}  // namespace Zo::Managers
