// Structure sync: which body owns each collider, polled fields, and the Bullet objects rebuilt
// when something structural changed.
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace Platform {

using namespace PhysicsDetail;

Role PhysicsWorld::Impl::RoleOf(const ColliderRec& r) const {
    if (!r.shape) return Role::None;
    if (r.owner && !r.trigger) {
        if (r.type == ColliderShape::Mesh) return r.owner->kinematic ? Role::Unit : Role::None;
        return Role::Child;
    }
    return Role::Unit;
}

void PhysicsWorld::Impl::MarkReadd(ColliderRec& r) {
    if (r.owner && RoleOf(r) == Role::Child) r.owner->readd = true;
    else r.readd = true;
    rebuildPending = true;
}

BodyRec* PhysicsWorld::Impl::FindOwner(const Collider& c) const {
    for (const GameObject* go = c.GetGameObject(); go; go = go->GetParent())
        if (Rigidbody* rb = go->GetComponent<Rigidbody>(); rb && rb->rec) return rb->rec;
    return nullptr;
}

void PhysicsWorld::Impl::AssignOwners() {
    topologyDirty = false;
    for (auto& r : colliders) {
        BodyRec* owner = FindOwner(*r->collider);
        if (owner == r->owner) continue;
        if (r->owner) DetachBody(*r->owner);
        if (owner) DetachBody(*owner);
        r->owner = owner;
        r->unitDirty = true;
    }
}

// The collider's pose in its owner's (unscaled) frame, from local values only, so that it
// does not drift while the body moves.
btTransform PhysicsWorld::Impl::LocalPose(const ColliderRec& r) const {
    const Transform* t = r.collider->GetTransform();
    const Transform* bt = r.owner->rb->GetTransform();
    Vector3 p = CenterOf(*r.collider);
    Quaternion q = Quaternion::Identity();
    for (const Transform* x = t; x && x != bt; x = x->GetParent()) {
        p = x->GetLocalRotation() * Vector3::Scale(x->GetLocalScale(), p) + x->GetLocalPosition();
        q = x->GetLocalRotation() * q;
    }
    p = Vector3::Scale(bt->GetLossyScale(), p);
    return Pose(p, q);
}

// Fields are compared as they are (as bits first: the key is made again only when they or the
// scale may have moved); what comes from the transforms (the lossy scale, the pose in
// the owner's frame) is looked at only when it may have changed since the last look, which for
// the standing colliders of a level and the parts of a moving car is never.
void PhysicsWorld::Impl::PollCollider(ColliderRec& r) {
    Collider* c = r.collider;
    GameObject* go = c->GetGameObject();
    int layer = go->GetLayer();
    if (layer != r.layer) {
        r.layer = layer;
        MarkReadd(r);
    }
    if (const float friction = SoundFriction(c->friction); friction != r.friction) {
        // Single shapes carry it on their Bullet object, compound bodies through the contact hook.
        r.friction = friction;
        r.unitDirty = true;
        rebuildPending = true;
        if (r.owner) DetachBody(*r.owner);
    }
    if (c->isTrigger != r.trigger) {
        r.trigger = c->isTrigger;
        r.unitDirty = true;
        rebuildPending = true;
        if (r.owner) DetachBody(*r.owner);
    }
    // A body's part is looked at again when it moved on the body (or a scale changed), a standalone
    // collider when a scale changed: their world poses are synced apart from this.
    const Transform* t = go->GetTransform();
    const bool child = r.owner && RoleOf(r) == Role::Child;
    const bool moved = t->ChangedInFrameSince(r.polledAt, child ? r.owner->rb->GetTransform() : nullptr);
    r.polledAt = Transform::Stamp();
    const ShapeBits bits = BitsOf(*c);
    if (moved || !r.bitsTaken || !(bits == r.bits)) {
        r.bits = bits;
        r.bitsTaken = true;
        ShapeKey key = KeyOf(*c, moved ? t->GetLossyScale() : r.key.scale);
        if (!(key == r.key)) {
            r.key = key;
            r.shapeDirty = r.unitDirty = true;
            rebuildPending = true;
            if (r.owner) DetachBody(*r.owner);
        }
    }
    if (moved && child && r.owner->inWorld && !(LocalPose(r) == r.local))
        DetachBody(*r.owner);
}

void PhysicsWorld::Impl::PollBody(BodyRec& b) {
    Rigidbody* rb = b.rb;
    if (rb->isKinematic != b.kinematic) {
        rebuildPending = true;
        for (auto& r : colliders)
            if (r->owner == &b) r->unitDirty = true;
        if (b.inWorld) DetachBody(b);
        b.dirty = true;
    } else if (rb->EffectiveMass() != b.mass) {
        rebuildPending = true;
        if (b.inWorld) DetachBody(b);
        b.dirty = true;
    }
    auto cons = static_cast<uint32_t>(rb->constraints);
    if (cons != b.constraints) {
        b.constraints = cons;
        if (b.body) ApplyFactors(b);
    }
}

void PhysicsWorld::Impl::ApplyFactors(BodyRec& b) {
    auto c = static_cast<RigidbodyConstraints>(b.constraints);
    auto f = [&](RigidbodyConstraints flag) { return HasFlag(c, flag) ? 0.0f : 1.0f; };
    b.body->setLinearFactor(btVector3(f(RigidbodyConstraints::FreezePositionX), f(RigidbodyConstraints::FreezePositionY),
                                      f(RigidbodyConstraints::FreezePositionZ)));
    b.body->setAngularFactor(btVector3(f(RigidbodyConstraints::FreezeRotationX), f(RigidbodyConstraints::FreezeRotationY),
                                       f(RigidbodyConstraints::FreezeRotationZ)));
}

void PhysicsWorld::Impl::BuildBody(BodyRec& b) {
    Rigidbody* rb = b.rb;
    if (b.body) {
        SaveVelocity(b);
        b.body.reset();
    }
    b.compound.reset();
    b.dirty = false;
    b.readd = false;
    b.mass = rb->EffectiveMass();
    b.kinematic = rb->isKinematic;
    b.constraints = static_cast<uint32_t>(rb->constraints);
    b.solids.clear();
    for (auto& r : colliders)
        if (r->owner == &b && RoleOf(*r) == Role::Child) {
            r->local = LocalPose(*r);
            b.solids.push_back(r.get());
        }
    btCollisionShape* shape = emptyShape.get();
    btVector3 inertia(b.mass / 6.0f, b.mass / 6.0f, b.mass / 6.0f);  // a unit cube when shapeless
    b.principal.setIdentity();
    b.compoundShape = false;
    if (b.solids.size() == 1) {
        shape = b.solids[0]->shape.get();
        b.principal = b.solids[0]->local;
        shape->calculateLocalInertia(b.mass, inertia);
    } else if (b.solids.size() > 1) {
        b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
        for (ColliderRec* r : b.solids) b.compound->addChildShape(r->local, r->shape.get());
        if (!b.kinematic) {
            // Centre of mass and inertia from the shapes, the mass spread by volume.
            PhysicsHeap::Vector<btScalar> masses;
            masses.reserve(b.solids.size());
            float total = 0;
            for (ColliderRec* r : b.solids) total += VolumeOf(*r->shape);
            for (ColliderRec* r : b.solids)
                masses.push_back(total > 0 ? b.mass * VolumeOf(*r->shape) / total
                                           : b.mass / static_cast<float>(b.solids.size()));
            b.compound->calculatePrincipalAxisTransform(masses.data(), b.principal, inertia);
            btTransform inv = b.principal.inverse();
            for (size_t i = 0; i < b.solids.size(); ++i)
                b.compound->updateChildTransform(static_cast<int>(i), inv * b.solids[i]->local,
                                                 i + 1 == b.solids.size());
        }
        b.compound->setUserPointer(nullptr);
        shape = b.compound.get();
        b.compoundShape = true;
    }
    b.principalInv = b.principal.inverse();
    if (b.kinematic) inertia.setZero();
    btRigidBody::btRigidBodyConstructionInfo info(b.kinematic ? 0.0f : b.mass, nullptr, shape, inertia);
    info.m_friction = b.solids.size() == 1 ? b.solids[0]->friction : DefaultFriction;
    bool ownFrictions = false;
    if (b.compoundShape)
        for (const ColliderRec* r : b.solids) ownFrictions = ownFrictions || r->friction != DefaultFriction;
    info.m_restitution = 0;
    info.m_linearDamping = 0;
    info.m_angularDamping = 0;
    b.body = std::make_unique<btRigidBody>(info);
    btRigidBody* body = b.body.get();
    body->setUserPointer(static_cast<Unit*>(&b));
    body->setFlags(0);  // no gyroscopic term: game engines leave it out
    if (b.kinematic) body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (ownFrictions) body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    body->setActivationState(DISABLE_DEACTIVATION);
    const Transform* t = rb->GetTransform();
    PlaceBody(*body, Pose(t->GetPosition(), t->GetRotation()) * b.principal);
    if (!b.kinematic) {
        body->setLinearVelocity(ToBt(rb->velocity));
        body->setAngularVelocity(ToBt(rb->angularVelocity));
    }
    ApplyFactors(b);
    world->addRigidBody(body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    b.inWorld = true;
    ++b.version;
    b.lastPos = t->GetPosition();
    b.lastRot = t->GetRotation();
}

void PhysicsWorld::Impl::BuildUnit(ColliderRec& r) {
    RemoveUnit(r);
    r.unitDirty = false;
    r.readd = false;
    if (RoleOf(r) != Role::Unit) {
        if (r.shape && r.owner && !r.trigger && r.type == ColliderShape::Mesh && !r.warned) {
            Log("MeshCollider on '" + r.collider->GetName() + "': a mesh does not simulate on a dynamic body");
            r.warned = true;
        }
        return;
    }
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(r.shape.get());
    o->setUserPointer(static_cast<Unit*>(&r));
    int flags = r.owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o->setCollisionFlags(flags);
    o->setFriction(r.friction);
    o->setRestitution(0);
    o->setActivationState(r.owner ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    UnitWorldPose(r, r.lastPos, r.lastRot);
    r.poseAt = 0;
    o->setWorldTransform(Pose(r.lastPos, r.lastRot));
    world->addCollisionObject(o.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    r.object = std::move(o);
    r.inWorld = true;
}

// Structural changes: ownership, polled fields, shapes, bodies, standalone objects, filters.
void PhysicsWorld::Impl::SyncStructure() {
    if (topologyDirty) AssignOwners();
    for (auto& r : colliders) PollCollider(*r);
    for (auto& b : bodies) PollBody(*b);
    // Nothing flagged since the last sync: every pass below would find nothing to do.
    if (!structureDirty && !allReadd && !rebuildPending) return;
    rebuildPending = false;
    if (allReadd) {
        allReadd = false;
        for (auto& r : colliders) r->readd = true;
        for (auto& b : bodies) b->readd = true;
    }
    for (auto& r : colliders)
        if (r->unitDirty || r->shapeDirty) RemoveUnit(*r);
    for (auto& r : colliders)
        if (r->shapeDirty) BuildShape(*r);
    for (auto& b : bodies)
        if (b->dirty) BuildBody(*b);
    for (auto& r : colliders)
        if (r->unitDirty) BuildUnit(*r);
    // Pairs are filtered when they form: re-adding an object makes them form again.
    for (auto& b : bodies) {
        if (b->readd && b->inWorld) {
            world->removeRigidBody(b->body.get());
            world->addRigidBody(b->body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        }
        b->readd = false;
    }
    for (auto& r : colliders) {
        if (r->readd && r->inWorld) {
            world->removeCollisionObject(r->object.get());
            world->addCollisionObject(r->object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        }
        r->readd = false;
    }
    structureDirty = false;
}

}  // namespace Platform
