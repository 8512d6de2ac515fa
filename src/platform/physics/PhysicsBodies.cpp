// Bodies and poses: joining and leaving the world, transforms in, forces, poses written back, and
// the body accessors behind Rigidbody.
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace Platform {

using namespace PhysicsDetail;

void PhysicsWorld::Impl::AddCollider(Collider* c) {
    // A collider that already has a record is left alone, so adding it twice does not duplicate
    // it.
    if (c->rec) return;
    ColliderRec& rec = Link(colliders, c);
    rec.collider = c;
    rec.rules = &rules;
    rec.order = nextOrder++;
    rec.epoch = nextEpoch++;
    rec.type = c->Shape();
    // Layer, trigger flag and friction are copied into the record here, so later edits on the
    // component do not reach it by themselves.
    rec.layer = c->GetGameObject()->GetLayer();
    rec.trigger = c->isTrigger;
    rec.friction = SoundFriction(c->friction);
    rec.hasIgnores = c->hasIgnores;
    topologyDirty = structureDirty = true;
}

void PhysicsWorld::Impl::RemoveCollider(Collider* c) {
    ColliderRec* rec = c->rec;
    if (!rec) return;
    if (rec->owner) DetachBody(*rec->owner);  // its shape may be part of the body
    RemoveUnit(*rec);
    Unlink(colliders, c);
    structureDirty = true;
}

void PhysicsWorld::Impl::AddBody(Rigidbody* rb) {
    if (rb->rec) return;
    Link(bodies, rb).rb = rb;
    // angImpulse is deliberately absent: AddTorqueImpulse queues there while the body has no
    // record, and clearing it would lose that impulse.
    rb->accel = rb->torque = rb->angAccel = Vector3::zero();
    topologyDirty = structureDirty = true;
}

void PhysicsWorld::Impl::RemoveBody(Rigidbody* rb, bool keepState) {
    BodyRec* b = rb->rec;
    if (!b) return;
    // Must run before the Bullet body is reset below, because the velocities are read from it.
    if (keepState) SaveVelocity(*b);
    DetachBody(*b);
    // Colliders still pointing at this record must let go before Unlink gives it up; unitDirty
    // marks them for rebuilding without an owner.
    for (auto& r : colliders)
        if (r->owner == b) {
            r->owner = nullptr;
            r->unitDirty = true;
        }
    b->body.reset();
    b->compound.reset();
    // Without keepState the component forgets its motion, so a later AddBody starts from rest.
    if (!keepState) {
        rb->velocity = rb->angularVelocity = Vector3::zero();
        rb->accel = rb->torque = rb->angAccel = rb->angImpulse = Vector3::zero();
    }
    Unlink(bodies, rb);
    topologyDirty = structureDirty = true;
}

void PhysicsWorld::Impl::SaveVelocity(BodyRec& b) {
    // A kinematic body's stored velocity is kept, since SetBodyVelocity writes it to the component
    // and not to Bullet.
    if (!b.body || b.kinematic) return;
    b.rb->velocity = FromBt(b.body->getLinearVelocity());
    b.rb->angularVelocity = FromBt(b.body->getAngularVelocity());
}

// Takes a body out of the simulation until it is rebuilt; it stays readable.
void PhysicsWorld::Impl::DetachBody(BodyRec& b) {
    // Constraints go first, as a Bullet constraint refers to both of its bodies.
    for (auto& j : joints)
        if (j->a == &b || j->b == &b) RemoveConstraint(*j);
    if (b.body) {
        if (b.inWorld) world->removeRigidBody(b.body.get());
        // Bullet holds the shape by raw pointer; switching to emptyShape lets collider shapes go
        // while the body object stays.
        b.body->setCollisionShape(emptyShape.get());
    }
    b.inWorld = false;
    b.solids.clear();
    b.dirty = true;
    structureDirty = true;
}

void PhysicsWorld::Impl::RemoveUnit(ColliderRec& r) {
    if (r.object) {
        // The Bullet world does not own its objects, so this one has to leave before it is
        // destroyed.
        if (r.inWorld) world->removeCollisionObject(r.object.get());
        r.object.reset();
    }
    r.inWorld = false;
}

void PhysicsWorld::Impl::UnitWorldPose(const ColliderRec& r, Vector3& p, Quaternion& q) const {
    const Transform* t = r.collider->GetTransform();
    p = t->TransformPoint(CenterOf(*r.collider));
    q = t->GetRotation();
}

// Moved transforms: kinematic bodies go to their targets, dynamic ones are teleported, static
// colliders and triggers follow their objects.
void PhysicsWorld::Impl::SyncPoses() {
    for (auto& bp : bodies) {
        BodyRec& b = *bp;
        if (!b.inWorld) continue;
        Transform* t = b.rb->GetTransform();
        bool moved = b.hasMovePos || b.hasMoveRot;
        // The target is written to the transform first, so the reads below pick it up; a part that
        // was not requested keeps its current value.
        if (moved)
            t->SetPositionAndRotation(b.hasMovePos ? b.movePos : t->GetPosition(),
                                      b.hasMoveRot ? b.moveRot : t->GetRotation());
        b.hasMovePos = b.hasMoveRot = false;
        Vector3 p = t->GetPosition();
        Quaternion q = t->GetRotation();
        // principal converts the object's pose into the body's centre-of-mass pose; WriteBack and
        // GetBodyPose undo it with principalInv.
        if (b.kinematic) b.body->setWorldTransform(Pose(p, q) * b.principal);  // its velocity follows
        else if (moved || p != b.lastPos || q != b.lastRot) b.body->setCenterOfMassTransform(Pose(p, q) * b.principal);
        b.lastPos = p;
        b.lastRot = q;
    }
    SyncUnitPoses(false);
}

void PhysicsWorld::Impl::SyncUnitPoses(bool attachedOnly) {
    for (auto& rp : colliders) {
        ColliderRec& r = *rp;
        if (!r.inWorld || (attachedOnly && !r.owner)) continue;
        // Most colliders stand still: an unchanged chain and centre give the pose already set.
        Vector3 center = CenterOf(*r.collider);
        if (!r.collider->GetTransform()->ChangedSince(r.poseAt) && center == r.poseCenter) continue;
        r.poseAt = Transform::Stamp();
        r.poseCenter = center;
        Vector3 p;
        Quaternion q;
        UnitWorldPose(r, p, q);
        // A changed stamp does not prove a changed pose, so the Bullet object is touched only when
        // the result differs.
        if (p != r.lastPos || q != r.lastRot) {
            r.object->setWorldTransform(Pose(p, q));
            r.lastPos = p;
            r.lastRot = q;
            // Riding triggers are refreshed at once for queries until the next step; a standing
            // collider sleeps, and unless every step refreshes all bounds, it is done here.
            if (attachedOnly || (!r.owner && !options.refreshStandingBounds)) world->updateSingleAabb(r.object.get());
        }
    }
}

// Queued forces, gravity, then drag, as velocity changes.
void PhysicsWorld::Impl::ApplyForces(float dt) {
    btVector3 g = ToBt(gravity);
    for (auto& bp : bodies) {
        BodyRec& b = *bp;
        Rigidbody* rb = b.rb;
        // Forces queued on a body that cannot use them are thrown away, so they do not build up
        // and hit it later.
        if (!b.inWorld || b.kinematic) {
            rb->accel = rb->torque = rb->angAccel = rb->angImpulse = Vector3::zero();
            continue;
        }
        btRigidBody* body = b.body.get();
        btVector3 v = body->getLinearVelocity();
        v += ToBt(rb->accel) * dt;
        if (rb->useGravity) v += g * dt;
        // Drag comes after forces and gravity, so it also damps the speed gained in this step.
        v *= DragFactor(rb->drag, dt);
        btVector3 w = body->getAngularVelocity();
        const btMatrix3x3& invI = body->getInvInertiaTensorWorld();
        // An impulse is not scaled by dt, unlike torque: with an inverse inertia of 0.5, an
        // impulse of 2 adds 1, while a torque of 2 over 0.02 s adds 0.02. angAccel skips the
        // inertia altogether.
        w += invI * ToBt(rb->angImpulse);
        w += (invI * ToBt(rb->torque) + ToBt(rb->angAccel)) * dt;
        w *= DragFactor(rb->angularDrag, dt);
        float maxW = Finite(rb->maxAngularVelocity, DefaultMaxAngularVelocity);
        // A negative limit counts as 0, which stops all rotation.
        if (maxW < 0) maxW = 0;
        // Scaling keeps the axis: a spin of 10 under a limit of 7 is multiplied by 0.7. The test
        // also ensures the length is not zero here.
        if (w.length2() > maxW * maxW) w *= maxW / w.length();
        // Applied last, so an axis with factor 0 keeps nothing of the velocity added above.
        v *= body->getLinearFactor();
        w *= body->getAngularFactor();
        body->setLinearVelocity(v);
        body->setAngularVelocity(w);
        rb->accel = rb->torque = rb->angAccel = rb->angImpulse = Vector3::zero();
        b.preVelocity = FromBt(v);
    }
}

void PhysicsWorld::Impl::WriteBack() {
    // Parents first: writing a parent moves the transforms of the bodies below it.
    writeOrder.clear();
    for (size_t i = 0; i < bodies.size(); ++i) {
        BodyRec& b = *bodies[i];
        if (!b.inWorld) continue;
        // The transform drives a kinematic body, so its pose is not written back.
        if (b.kinematic) {
            b.preVelocity = FromBt(b.body->getLinearVelocity());
            continue;
        }
        int depth = 0;
        for (const GameObject* go = b.rb->GetGameObject()->GetParent(); go; go = go->GetParent()) ++depth;
        // Depth fills the high 32 bits and the index the low ones, so depth 1 with index 9 sorts
        // before depth 2 with index 0, and equal depths keep the order of bodies.
        writeOrder.push_back({(uint64_t(depth) << 32) | i, &b});
    }
    std::sort(writeOrder.begin(), writeOrder.end(),
              [](const auto& x, const auto& y) { return x.first < y.first; });
    for (auto& [key, bp] : writeOrder) {
        BodyRec& b = *bp;
        btTransform T = b.body->getWorldTransform() * b.principalInv;
        Transform* t = b.rb->GetTransform();
        t->SetPositionAndRotation(FromBt(T.getOrigin()), FromBt(T.getRotation()));
    }
    // A second pass, because writing a parent can still move transforms already handled. Reading
    // back from the transform, rounding included, keeps SyncPoses from mistaken teleports.
    for (auto& [key, bp] : writeOrder) {
        bp->lastPos = bp->rb->GetTransform()->GetPosition();
        bp->lastRot = bp->rb->GetTransform()->GetRotation();
    }
    // Triggers riding on bodies follow at once, for queries until the next step.
    SyncUnitPoses(true);
}

// ----- PhysicsWorld: the body side of Rigidbody

Vector3 PhysicsWorld::GetBodyVelocity(const Rigidbody& rb, bool angular) const {
    const BodyRec* b = rb.rec;
    // A detached body still answers from Bullet; the component's fields serve only when there is
    // no Bullet body.
    if (b && b->body) return FromBt(angular ? b->body->getAngularVelocity() : b->body->getLinearVelocity());
    return angular ? rb.angularVelocity : rb.velocity;
}

void PhysicsWorld::SetBodyVelocity(Rigidbody& rb, const Vector3& v, bool angular) {
    BodyRec* b = rb.rec;
    // A kinematic body's velocity goes to the component instead, so GetBodyVelocity does not
    // return it while a Bullet body exists.
    if (b && b->body && !b->kinematic) {
        if (angular) b->body->setAngularVelocity(ToBt(v));
        else b->body->setLinearVelocity(ToBt(v));
    } else if (angular) {
        rb.angularVelocity = v;
    } else {
        rb.velocity = v;
    }
}

void PhysicsWorld::GetBodyPose(const Rigidbody& rb, Vector3* position, Quaternion* rotation) const {
    const BodyRec* b = rb.rec;
    if (b && b->body) {
        btTransform T = b->body->getWorldTransform() * b->principalInv;
        if (position) *position = FromBt(T.getOrigin());
        if (rotation) *rotation = FromBt(T.getRotation());
        return;
    }
    const Transform* t = rb.GetTransform();
    if (position) *position = t->GetPosition();
    if (rotation) *rotation = t->GetRotation();
}

void PhysicsWorld::TeleportBody(Rigidbody& rb, const Vector3* position, const Quaternion* rotation) {
    Vector3 p;
    Quaternion q;
    // Fills in whichever part the caller left null with the body's present pose.
    GetBodyPose(rb, &p, &q);
    if (position) p = *position;
    if (rotation) q = *rotation;
    Transform* t = rb.GetTransform();
    t->SetPositionAndRotation(p, q);
    BodyRec* b = rb.rec;
    if (!b) return;
    // Drops a pending MoveBody target, which the next SyncPoses would otherwise apply over the
    // teleport.
    b->hasMovePos = b->hasMoveRot = false;
    if (b->body) {
        PlaceBody(*b->body, Pose(p, q) * b->principal);
        // Refreshes the bounds at once, so queries before the next step find the body in its new
        // place.
        if (b->inWorld) impl->world->updateSingleAabb(b->body.get());
    }
    // Recorded as already exchanged, so SyncPoses does not place the body a second time.
    b->lastPos = t->GetPosition();
    b->lastRot = t->GetRotation();
}

void PhysicsWorld::MoveBody(Rigidbody& rb, const Vector3* position, const Quaternion* rotation) {
    BodyRec* b = rb.rec;
    // Without a record the move is dropped. Otherwise it waits for SyncPoses; position and
    // rotation are kept separately, and the latest call wins for each.
    if (!b) return;
    if (position) {
        b->hasMovePos = true;
        b->movePos = *position;
    }
    if (rotation) {
        b->hasMoveRot = true;
        b->moveRot = *rotation;
    }
}

void PhysicsWorld::AddTorqueImpulse(Rigidbody& rb, const Vector3& torque) {
    BodyRec* b = rb.rec;
    // A simulated body turns the impulse into velocity immediately, so a following read sees it;
    // otherwise impulses add up in angImpulse until ApplyForces uses or clears them.
    if (b && b->body && !b->kinematic && b->inWorld) {
        btVector3 w = b->body->getAngularVelocity() + b->body->getInvInertiaTensorWorld() * ToBt(torque);
        b->body->setAngularVelocity(w);
    } else {
        rb.angImpulse += torque;
    }
}

}  // namespace Platform
