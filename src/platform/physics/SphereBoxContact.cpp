// The ball-box contact: the closest points in the box's frame, and the collision algorithm that
// hands them to Bullet's persistent manifolds in place of the general convex pair test.
#include "platform/physics/SphereBoxContact.h"

#include <algorithm>
#include <cmath>
#include <new>

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include "platform/physics/PhysicsWorldImpl.h"

namespace Platform::PhysicsDetail {

// Clamps the ball's centre to the core, which is the box shrunk by margin on every side, then adds
// the margin back along the normal. With half extents of 1, margin 0.1, radius 0.5 and centre (0,
// 2, 0), the core reaches 0.9, the normal is +y, the distance is 1.1 - 0.5 - 0.1 = 0.5 and onBox
// is (0, 1, 0).
SphereBoxPoint SphereBoxClosest(const Vector3& center, float radius, const Vector3& halfExtents, float margin) {
    // A margin larger than a half extent would cross the clamp bounds below, which std::clamp does
    // not allow, so a thin side shrinks to zero.
    const Vector3 core(std::max(halfExtents.x - margin, 0.0f), std::max(halfExtents.y - margin, 0.0f),
                       std::max(halfExtents.z - margin, 0.0f));
    const Vector3 q(std::clamp(center.x, -core.x, core.x), std::clamp(center.y, -core.y, core.y),
                    std::clamp(center.z, -core.z, core.z));
    const Vector3 d = center - q;
    const float len2 = d.SqrMagnitude();
    SphereBoxPoint p;
    // Closer than about 1e-6 the difference gives no reliable direction and the division could
    // blow up, so such a centre is handled as inside.
    if (len2 > 1e-12f) {
        const float len = std::sqrt(len2);
        p.normal = d * (1.0f / len);
        p.distance = len - radius - margin;
        p.onBox = q + p.normal * margin;
        return p;
    }
    // The centre is inside the core: leave through the nearest face (the first of equals).
    int axis = 0;
    float best = core.x - std::fabs(center.x);
    for (int i = 1; i < 3; ++i) {
        const float gap = core[i] - std::fabs(center[i]);
        if (gap < best) {
            best = gap;
            axis = i;
        }
    }
    Vector3 n = Vector3::zero();
    // A coordinate of exactly 0 counts as positive, so the normal always has unit length.
    n[axis] = center[axis] < 0 ? -1.0f : 1.0f;
    Vector3 face = center;
    face[axis] = n[axis] * core[axis];
    p.normal = n;
    // The ball must travel to the core's face, then through the margin and its own radius. With
    // core 0.9, margin 0.1, radius 0.5 and centre (0.7, 0, 0), that is -0.2 - 0.5 - 0.1 = -0.8.
    p.distance = -best - radius - margin;
    p.onBox = face + n * margin;
    return p;
}

namespace {

// One ball-box pair. The manifold is the pair's own, or a compound's shared one, whose first body
// may be either side: the point is written in the manifold's order.
class SphereBoxAlgorithm final : public btActivatingCollisionAlgorithm {
public:
    SphereBoxAlgorithm(btPersistentManifold* shared, const btCollisionAlgorithmConstructionInfo& ci,
                       const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1, bool swapped)
        : btActivatingCollisionAlgorithm(ci, w0, w1), manifold(shared), swapped(swapped) {
        const btCollisionObjectWrapper* sphere = swapped ? w1 : w0;
        const btCollisionObjectWrapper* box = swapped ? w0 : w1;
        // A pair that the dispatcher filters out gets no manifold, and processCollision then does
        // nothing for it.
        if (!manifold && m_dispatcher->needsCollision(sphere->getCollisionObject(), box->getCollisionObject())) {
            manifold = m_dispatcher->getNewManifold(sphere->getCollisionObject(), box->getCollisionObject());
            ownManifold = true;
        }
    }
    ~SphereBoxAlgorithm() override {
        // A shared manifold belongs to whoever passed it in and must not be released here.
        if (ownManifold && manifold) m_dispatcher->releaseManifold(manifold);
    }

    // Moves the ball's centre into the box's frame, finds the closest points there and turns the
    // result back to world space. The wrappers must come in the same order as at construction,
    // since swapped decides which shape each is cast to.
    void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                          const btDispatcherInfo&, btManifoldResult* out) override {
        if (!manifold) return;
        const btCollisionObjectWrapper* sphereW = swapped ? w1 : w0;
        const btCollisionObjectWrapper* boxW = swapped ? w0 : w1;
        const auto* sphere = static_cast<const btSphereShape*>(sphereW->getCollisionShape());
        const auto* box = static_cast<const btBoxShape*>(boxW->getCollisionShape());
        const btTransform& boxT = boxW->getWorldTransform();
        const btVector3 c = boxT.invXform(sphereW->getWorldTransform().getOrigin());
        const float radius = sphere->getRadius();
        // The result object writes into this manifold, so it has to be set before a point is
        // added.
        out->setPersistentManifold(manifold);
        const SphereBoxPoint p =
            SphereBoxClosest(FromBt(c), radius, FromBt(box->getHalfExtentsWithMargin()), box->getMargin());
        // The threshold is above zero, so a ball that is near but not yet touching already gets a
        // point with a positive distance.
        if (p.distance < manifold->getContactBreakingThreshold()) {
            const btVector3 n = boxT.getBasis() * ToBt(p.normal);
            const btVector3 onBox = boxT * ToBt(p.onBox);
            if (manifold->getBody0() == sphereW->getCollisionObject()) {
                out->addContactPoint(n, onBox, p.distance);  // on the box, towards the ball
            } else {
                // Bullet expects the point and normal on the second body, here the ball. With a
                // distance of -0.2 the ball's surface point lies 0.2 inside the box, against the
                // normal.
                const btVector3 onSphere = onBox + n * p.distance;
                out->addContactPoint(-n, onSphere, p.distance);
            }
        }
        // Drops points that have drifted apart since they were added; a shared manifold is left to
        // its owner to refresh.
        if (ownManifold && manifold->getNumContacts()) out->refreshContactPoints();
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        // A fraction of 1 means the whole step is free, so no earlier impact is reported.
        return 1;
    }

    void getAllContactManifolds(btManifoldArray& manifolds) override {
        // A shared manifold is left out because its owner lists it, and it would otherwise be
        // counted twice.
        if (manifold && ownManifold) manifolds.push_back(manifold);
    }

private:
    btPersistentManifold* manifold = nullptr;
    bool ownManifold = false;
    bool swapped = false;
};

struct SphereBoxCreate final : btCollisionAlgorithmCreateFunc {
    explicit SphereBoxCreate(bool boxFirst) { m_swapped = boxFirst; }
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* w0,
                                                   const btCollisionObjectWrapper* w1) override {
        // The memory comes from the dispatcher, which runs the destructor and takes the block back
        // itself, so the object must never be deleted directly.
        void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(SphereBoxAlgorithm));
        return new (mem) SphereBoxAlgorithm(ci.m_manifold, ci, w0, w1, m_swapped);
    }
};

}  // namespace

void UseDirectSphereBox(btCollisionDispatcher& dispatcher, btCollisionConfiguration& config, bool on) {
    // Bullet stores these pointers without owning them, so the objects are static and outlive any
    // dispatcher's use of them. Both orders are registered because the lookup depends on which
    // shape comes first.
    static SphereBoxCreate sphereBox(false);
    static SphereBoxCreate boxSphere(true);
    dispatcher.registerCollisionCreateFunc(
        SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE,
        on ? &sphereBox : config.getCollisionAlgorithmCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE));
    dispatcher.registerCollisionCreateFunc(
        BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE,
        on ? &boxSphere : config.getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE));
}

}  // namespace Platform::PhysicsDetail
