// Fixed joints: a constraint per joint, rebuilt when a body is rebuilt or the joint re-anchored.
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace Platform {

using namespace PhysicsDetail;

void PhysicsWorld::Impl::AddJoint(FixedJoint* j) {
    if (j->rec) return;
    JointRec& rec = Link(joints, j);
    rec.joint = j;
    // Remembered so that SyncJoints does not mistake the first connected body for a change.
    rec.connected = j->connectedBody.Id();
}

void PhysicsWorld::Impl::RemoveJoint(FixedJoint* j) {
    JointRec* rec = j->rec;
    if (!rec) return;
    // The constraint has to leave the Bullet world before Unlink lets go of the record that owns
    // it.
    RemoveConstraint(*rec);
    Unlink(joints, j);
}

void PhysicsWorld::Impl::RemoveConstraint(JointRec& j) {
    if (j.constraint) {
        world->removeConstraint(j.constraint.get());
        j.constraint.reset();
    }
    j.a = j.b = nullptr;
}

void PhysicsWorld::Impl::SyncJoints() {
    for (auto& jp : joints) {
        JointRec& j = *jp;
        FixedJoint* fj = j.joint;
        // Components only append, so the first Rigidbody stays first while it lives.
        auto* own = static_cast<Rigidbody*>(Resolve(j.ownBody));
        if (!own || own->IsDestroying() || own->GetGameObject() != fj->GetGameObject()) {
            own = fj->GetGameObject()->GetComponent<Rigidbody>();
            j.ownBody = own ? own->Id() : ObjectId{};
        }
        // A body outside the world counts as absent. The constraint goes, but the anchor in rel is
        // kept, so the joint later returns with the same relative pose.
        BodyRec* a = own && own->rec && own->rec->inWorld ? own->rec : nullptr;
        Rigidbody* other = fj->connectedBody.Get();
        ObjectId cid = other ? other->Id() : ObjectId{};
        BodyRec* b = other && other->rec && other->rec->inWorld ? other->rec : nullptr;
        if (fj->reanchor || !(cid == j.connected)) {
            j.anchored = false;
            j.connected = cid;
        }
        // No connected body means a joint to the world; one that is set but not in the world makes
        // the joint unusable for now.
        bool usable = a && (!other || b) && a != b;
        if (!usable) {
            RemoveConstraint(j);
            if (!own && !j.warned) {
                Log("FixedJoint on '" + fj->GetName() + "' needs a Rigidbody on its object");
                j.warned = true;
            }
            continue;
        }
        // Versions catch a body rebuilt under the same record, whose old constraint no longer
        // fits.
        if (j.constraint && j.anchored && j.a == a && j.b == b && j.versionA == a->version &&
            (!b || j.versionB == b->version))
            continue;
        RemoveConstraint(j);
        btTransform ta = a->body->getWorldTransform() * a->principalInv;
        if (!j.anchored) {
            // The pose of this object as seen from the other one, or from the world: at x 5 with
            // the other at x 2, rel is 3, or 5 without a partner. Working in object frames keeps
            // the anchor valid when a rebuild shifts a centre of mass.
            j.rel = b ? (b->body->getWorldTransform() * b->principalInv).inverse() * ta : ta;
            j.anchored = true;
            fj->reanchor = false;
        }
        btTransform frameB = b ? b->principalInv * j.rel : j.rel;
        j.constraint = std::make_unique<btFixedConstraint>(*a->body, b ? *b->body : btTypedConstraint::getFixedBody(),
                                                           a->principalInv, frameB);
        // The true turns off collisions between the two joined bodies.
        world->addConstraint(j.constraint.get(), true);
        j.a = a;
        j.b = b;
        j.versionA = a->version;
        j.versionB = b ? b->version : 0;
    }
}

bool PhysicsWorld::IsJointConnected(const FixedJoint& j) const { return j.rec && j.rec->constraint; }

}  // namespace Platform
