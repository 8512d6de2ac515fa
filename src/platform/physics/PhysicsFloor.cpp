// The bare copy of a world (see the header): built from the world's records, driven by its poses.
#include "platform/physics/PhysicsFloor.h"

#include <map>

#include "platform/physics/PhysicsWorldImpl.h"

namespace Platform {

using namespace PhysicsDetail;

namespace {

// Triggers pair up in the broadphase but never reach the narrowphase.
class OverlapOnlyDispatcher final : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        // Trigger copies carry CF_NO_CONTACT_RESPONSE from the constructor, which is what this
        // reads. Refusing here leaves the pair in the broadphase but creates no manifold for it.
        if (!a->hasContactResponse() || !b->hasContactResponse()) return false;
        return btCollisionDispatcher::needsCollision(a, b);
    }
};

// Builds a fresh shape of the same size without the source's user pointer. Types other than box,
// sphere and capsule give null, and both callers count that in skipped.
std::unique_ptr<btCollisionShape> CopyShape(const btCollisionShape& s) {
    switch (s.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            const auto& b = static_cast<const btBoxShape&>(s);
            // Bullet's box constructor expects the full half extents and takes the margin off
            // itself. A half extent of 0.5 with a margin of 0.04 must go in as 0.5; passing 0.46
            // would shrink the box.
            auto copy = std::make_unique<btBoxShape>(b.getHalfExtentsWithMargin());
            copy->setMargin(b.getMargin());
            return copy;
        }
        case SPHERE_SHAPE_PROXYTYPE:
            return std::make_unique<btSphereShape>(static_cast<const btSphereShape&>(s).getRadius());
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& c = static_cast<const btCapsuleShape&>(s);
            switch (c.getUpAxis()) {
                // The constructor wants the whole length of the cylinder between the caps, so a
                // half height of 0.6 becomes 1.2.
                case 0: return std::make_unique<btCapsuleShapeX>(c.getRadius(), 2 * c.getHalfHeight());
                case 2: return std::make_unique<btCapsuleShapeZ>(c.getRadius(), 2 * c.getHalfHeight());
                default: return std::make_unique<btCapsuleShape>(c.getRadius(), 2 * c.getHalfHeight());
            }
        }
        default: return nullptr;
    }
}

}  // namespace

struct PhysicsFloor::Impl {
    struct Body {
        ObjectId lead;  // the Rigidbody whose pose and velocity the copy takes
        btTransform toObject = btTransform::getIdentity();  // from the lead's centre of mass to its object
        std::unique_ptr<btCompoundShape> compound;
        // Declared after compound so that it is destroyed first, as it points at that shape
        // without owning it.
        std::unique_ptr<btRigidBody> body;
    };
    btDefaultCollisionConfiguration config;
    OverlapOnlyDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // Holds pointers to the four members above it, so it must stay below them: construction needs
    // them ready and destruction needs them still there.
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<Body> bodies;
    size_t statics = 0, triggers = 0, skipped = 0;

    // Bodies and objects are declared after the world and would be destroyed before it, leaving it
    // with dangling pointers. They are taken out here while everything is still alive.
    ~Impl() {
        for (auto& b : bodies) world.removeRigidBody(b.body.get());
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }
};

PhysicsFloor::PhysicsFloor(const PhysicsWorld& source) : impl(std::make_unique<Impl>()) {
    Impl& m = *impl;
    const PhysicsWorld::Impl& w = *source.impl;
    UseDirectSphereBox(m.dispatcher, m.config);
    m.world.setForceUpdateAllAabbs(false);
    m.world.getSolverInfo().m_numIterations = 4;
    m.world.setGravity(ToBt(w.gravity));

    // Standing colliders and triggers, as they are placed now.
    for (const auto& rp : w.colliders) {
        const ColliderRec& r = *rp;
        // Colliders with an owner are skipped because their shapes are copied with their body
        // further down.
        if (!r.inWorld || !r.object || r.owner) continue;
        auto shape = CopyShape(*r.shape);
        if (!shape) {
            ++m.skipped;
            continue;
        }
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape.get());
        o->setWorldTransform(r.object->getWorldTransform());
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                             (r.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
        // With the forced bounds update turned off above, Bullet refreshes the bounds of active
        // objects only, so the sleeping state keeps these out of that work.
        o->setActivationState(ISLAND_SLEEPING);
        o->setFriction(DefaultFriction);
        // Standing shapes pair with bodies only; triggers are a group of their own, so that the
        // ground rays pass through them.
        const int group = r.trigger ? btBroadphaseProxy::SensorTrigger : btBroadphaseProxy::StaticFilter;
        m.world.addCollisionObject(o.get(), group,
                                   btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter ^
                                       btBroadphaseProxy::SensorTrigger);
        (r.trigger ? m.triggers : m.statics)++;
        m.shapes.push_back(std::move(shape));
        m.objects.push_back(std::move(o));
    }

    // Bodies joined by fixed joints make one group; the heaviest body of a group leads it.
    std::map<const BodyRec*, const BodyRec*> parent;
    // Climbs to the body that is its own parent, the root of the group. Call it only for bodies
    // already in the map: looking up a missing one would insert a null entry.
    auto find = [&](const BodyRec* b) {
        while (parent[b] != b) b = parent[b];
        return b;
    };
    // Each body starts as a group of its own. Kinematic bodies and those outside the world get no
    // entry, and the count checks below leave them out of the copy altogether.
    for (const auto& bp : w.bodies)
        if (bp->inWorld && !bp->kinematic) parent[bp.get()] = bp.get();
    // Merges the groups at both ends of a live joint. Joints A-B and B-C first make B the parent
    // of A, then C the parent of B, so all three share the root C.
    for (const auto& j : w.joints)
        if (j->constraint && j->a && j->b && parent.count(j->a) && parent.count(j->b)) parent[find(j->a)] = find(j->b);
    // Groups in the order their first body joined the world, so that every copy is built alike.
    std::vector<std::pair<const BodyRec*, std::vector<const BodyRec*>>> groups;
    // The map is ordered by address, which can differ between runs, so the groups are collected by
    // walking the body list instead.
    for (const auto& bp : w.bodies) {
        if (!parent.count(bp.get())) continue;
        const BodyRec* root = find(bp.get());
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == root; });
        if (it == groups.end()) it = groups.insert(groups.end(), {root, {}});
        it->second.push_back(bp.get());
    }

    for (auto& [root, members] : groups) {
        const BodyRec* lead = members[0];
        float mass = 0;
        for (const BodyRec* b : members) {
            mass += b->mass;
            // Strictly heavier, so among equals the earlier body leads: masses 2, 5 and 5 pick the
            // second body, with a total of 12.
            if (b->mass > lead->mass) lead = b;
        }
        const btTransform leadInv = lead->body->getWorldTransform().inverse();
        Impl::Body fb;
        fb.lead = lead->id;
        fb.toObject = lead->principalInv;
        fb.compound = std::make_unique<btCompoundShape>(true, 2);
        for (const BodyRec* b : members)
            for (size_t i = 0; i < b->solids.size(); ++i) {
                auto shape = CopyShape(*b->solids[i]->shape);
                if (!shape) {
                    ++m.skipped;
                    continue;
                }
                btTransform child = b->compoundShape ? b->compound->getChildTransform(static_cast<int>(i))
                                                     : btTransform::getIdentity();
                // Places the part in the lead's centre of mass frame. Without rotation, a lead at
                // x 10, a body at x 12 and a part offset of 1 give a child at x 3.
                fb.compound->addChildShape(leadInv * b->body->getWorldTransform() * child, shape.get());
                m.shapes.push_back(std::move(shape));
            }
        btVector3 inertia(0, 0, 0);
        // Uses the summed mass and the merged shape. The children are not recentred, so the copy's
        // centre of mass stays where the lead's is, which lets Follow assign the lead's transform
        // directly.
        fb.compound->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, fb.compound.get(), inertia);
        info.m_friction = DefaultFriction;
        fb.body = std::make_unique<btRigidBody>(info);
        fb.body->setWorldTransform(lead->body->getWorldTransform());
        fb.body->setAngularFactor(lead->body->getAngularFactor());
        fb.body->setLinearFactor(lead->body->getLinearFactor());
        // Copies never fall asleep, so each step simulates all of them.
        fb.body->setActivationState(DISABLE_DEACTIVATION);
        fb.body->setFlags(0);
        m.world.addRigidBody(fb.body.get());
        m.bodies.push_back(std::move(fb));
    }
    // The new bodies start with zero velocity; this gives them the ones their leads have now.
    Follow(source);
}

PhysicsFloor::~PhysicsFloor() = default;

// Finds each lead again by id, since a stored record pointer could outlive its record. Only the
// lead is read, so other members of a group that have moved apart from it are not followed. A copy
// whose lead is missing or out of the world keeps its own motion.
void PhysicsFloor::Follow(const PhysicsWorld& source) {
    const PhysicsWorld::Impl& w = *source.impl;
    for (auto& b : impl->bodies) {
        const BodyRec* rec = nullptr;
        for (const auto& bp : w.bodies)
            if (bp->id == b.lead) rec = bp.get();
        if (!rec || !rec->body || !rec->inWorld) continue;
        b.body->setWorldTransform(rec->body->getWorldTransform());
        b.body->setLinearVelocity(rec->body->getLinearVelocity());
        b.body->setAngularVelocity(rec->body->getAngularVelocity());
    }
}

// Zero substeps makes Bullet advance by exactly dt in one go. With its fixed substeps, a dt of
// 0.02 would be cut at 1/60 and the rest carried over.
void PhysicsFloor::Step(float dt) { impl->world.stepSimulation(dt, 0, dt); }

int PhysicsFloor::GroundRays(float length) {
    int hits = 0;
    for (auto& b : impl->bodies) {
        // From the lead's object, as a car casts from its own frame, not from the centre of mass.
        const btVector3 from = (b.body->getWorldTransform() * b.toObject).getOrigin();
        btCollisionWorld::ClosestRayResultCallback cb(from, from - btVector3(0, length, 0));
        // Restricts the ray to standing solids: it passes through triggers and through all copied
        // bodies, including the one it starts in.
        cb.m_collisionFilterMask = btBroadphaseProxy::StaticFilter;
        impl->world.rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
        hits += cb.hasHit() ? 1 : 0;
    }
    return hits;
}

size_t PhysicsFloor::Bodies() const { return impl->bodies.size(); }
size_t PhysicsFloor::Statics() const { return impl->statics; }
size_t PhysicsFloor::Triggers() const { return impl->triggers; }
size_t PhysicsFloor::Skipped() const { return impl->skipped; }

// Bullet can keep a manifold for a pair whose bounds overlap without touching, so only those that
// hold points are counted.
int PhysicsFloor::ContactPairs() const {
    int n = 0;
    for (int i = 0; i < impl->dispatcher.getNumManifolds(); ++i)
        if (impl->dispatcher.getManifoldByIndexInternal(i)->getNumContacts() > 0) ++n;
    return n;
}

}  // namespace Platform
