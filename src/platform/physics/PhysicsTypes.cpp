/*
 * Ties the physics enums and components to the "Platform." names they carry in the type registry,
 * in a single function that registers the two enums with their value tables first and the
 * components after them.
 */
#include "platform/physics/PhysicsTypes.h"

#include "platform/core/Reflection.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace Platform {

void RegisterPhysicsTypes() {
    // The numbers are written out here instead of being taken from the enumerators, so a value
    // changed in the enum does not carry over by itself.
    RegisterEnum<ForceMode>("Platform.ForceMode",
                            {{"Force", 0}, {"Impulse", 1}, {"VelocityChange", 2}, {"Acceleration", 5}});
    // Each axis has its own bit, and the group names are sums of them: 2 + 4 + 8 = 14, 16 + 32 +
    // 64 = 112, and 14 + 112 = 126.
    RegisterEnum<RigidbodyConstraints>("Platform.RigidbodyConstraints",
                                       {{"None", 0},
                                        {"FreezePositionX", 2},
                                        {"FreezePositionY", 4},
                                        {"FreezePositionZ", 8},
                                        {"FreezeRotationX", 16},
                                        {"FreezeRotationY", 32},
                                        {"FreezeRotationZ", 64},
                                        {"FreezePosition", 14},
                                        {"FreezeRotation", 112},
                                        {"FreezeAll", 126}});
    RegisterComponent<Rigidbody>("Platform.Rigidbody");
    RegisterComponent<Collider>("Platform.Collider");
    RegisterComponent<BoxCollider>("Platform.BoxCollider");
    RegisterComponent<SphereCollider>("Platform.SphereCollider");
    RegisterComponent<CapsuleCollider>("Platform.CapsuleCollider");
    RegisterComponent<MeshCollider>("Platform.MeshCollider");
    RegisterComponent<FixedJoint>("Platform.FixedJoint");
}

}  // namespace Platform
