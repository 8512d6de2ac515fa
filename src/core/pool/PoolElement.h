#pragma once
#include "core/pool/PoolID.h"
#include "platform/core/Component.h"

namespace Platform {
template <class T>
class TypeBuilder;
}

namespace Zo::Managers::Pool {

// On every pooled copy: knows its pool and returns itself to the main manager's pooling manager.
class PoolElement : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<PoolElement>& t);

    void Initialize(bool gBackOnDisable, PoolID id);
    PoolID GetPoolId() const { return poolId; }
    void SetPoolId(PoolID id) { poolId = id; }

    // Queues itself (without disabling).
    void GoBackToPool();
    // Disables its object; a return-on-disable element thereby goes back to its queue. For
    // authored callbacks such as the end of an effect.
    void Deactivator();

    void OnDisable() override;
    void OnApplicationQuit() override;
    void OnTransformParentChanged() override;

    PoolID poolId = PoolID::Currency;
    bool goBackOnDisable = false;
    bool isApplicationQuitting = false;
};

}  // namespace Zo::Managers::Pool
