#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Platform {

template <class T>
class TypeBuilder;
class PhysicsWorld;
class Rigidbody;
namespace PhysicsDetail {
struct JointRec;
}

// Holds the rigid body on this object at a fixed pose relative to `connectedBody` (to the world
// when none). The relative pose is taken when the joint first connects, and again whenever
// SetConnectedBody is called, even with the body already connected: re-anchoring after a teleport.
// The two bodies do not collide with each other.
class FixedJoint final : public Component {
public:
    ~FixedJoint() override;
    static void Reflect(TypeBuilder<FixedJoint>& t);

    Ref<Rigidbody> connectedBody;

    // Connects at the poses of the next fixed step.
    void SetConnectedBody(Rigidbody* body);
    Rigidbody* GetConnectedBody() const { return connectedBody.Get(); }
    // True while the joint holds its bodies in the simulation.
    bool IsConnected() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world = nullptr;
    PhysicsDetail::JointRec* rec = nullptr;
    bool reanchor = false;
};

}  // namespace Platform
