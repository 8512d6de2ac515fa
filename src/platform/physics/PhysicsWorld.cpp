#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <set>
#include <string>
#include <utility>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>
#include <btBulletDynamicsCommon.h>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/IContactListener.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace Platform {
namespace PhysicsDetail {

// Closer than this, solid shapes count as touching (the usual contact offset of game engines).
constexpr float ContactOffset = 0.01f;
constexpr float DefaultFriction = 0.6f;
constexpr float MinExtent = 1e-4f;
constexpr float MaxRayLength = 1e5f;
constexpr float DefaultMaxAngularVelocity = 7.0f;

btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
btQuaternion ToBt(const Quaternion& q) {
    Quaternion n = q.Normalized();
    return btQuaternion(n.x, n.y, n.z, n.w);
}
Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.x(), q.y(), q.z(), q.w()); }
btTransform Pose(const Vector3& p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }

float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
Vector3 Finite(const Vector3& v) { return Vector3(Finite(v.x, 0), Finite(v.y, 0), Finite(v.z, 0)); }
Vector3 Abs(const Vector3& v) { return Vector3(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)); }

// Drag as game engines apply it once per step: a factor on the velocity, never below zero.
float DragFactor(float drag, float dt) {
    if (!std::isfinite(drag) || drag <= 0) return 1.0f;
    return std::max(0.0f, 1.0f - drag * dt);
}

enum class UnitKind : uint8_t { Body, Collider };
enum class Mobility : uint8_t { Static, Kinematic, Dynamic };
// How a collider takes part: as a shape of its body's compound, as an object of its own (static
// colliders, triggers, meshes of kinematic bodies), or not at all.
enum class Role : uint8_t { None, Child, Unit };

// What a Bullet collision object stands for (its user pointer).
struct Unit {
    explicit Unit(UnitKind k) : unitKind(k) {}
    UnitKind unitKind;
};

struct Rules;
struct BodyRec;

// The parameters a shape was built from; a change rebuilds it.
struct ShapeKey {
    Vector3 center, size, scale;
    float radius = 0, height = 0;
    int direction = 0;
    uint32_t meshVersion = 0;
    size_t meshVertices = 0, meshIndices = 0;
    bool operator==(const ShapeKey&) const = default;
};

struct ColliderRec : Unit {
    ColliderRec() : Unit(UnitKind::Collider) {}
    Collider* collider = nullptr;
    ObjectId id;
    const Rules* rules = nullptr;
    uint32_t order = 0;   // dispatch order
    uint64_t epoch = 0;   // this registration; contacts of an older one are forgotten
    ColliderShape type = ColliderShape::Box;
    ShapeKey key;
    int layer = 0;
    bool trigger = false;
    bool hasIgnores = false;  // named in an ignored pair: worth a look-up
    BodyRec* owner = nullptr;
    btTransform local = btTransform::getIdentity();  // in the owner's frame, as built
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
    std::vector<btScalar> meshVertices;
    std::vector<int> meshIndices;
    std::unique_ptr<btCollisionObject> object;
    bool inWorld = false;
    Vector3 lastPos;
    Quaternion lastRot;
    uint64_t poseAt = 0;  // Transform stamp when lastPos / lastRot were taken
    Vector3 poseCenter;
    bool shapeDirty = true, unitDirty = true, readd = false, warned = false;
};

struct BodyRec : Unit {
    BodyRec() : Unit(UnitKind::Body) {}
    Rigidbody* rb = nullptr;
    ObjectId id;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderRec*> solids;  // compound children in order
    bool compoundShape = false;
    // Centre of mass and principal axes in the object's frame.
    btTransform principal = btTransform::getIdentity();
    btTransform principalInv = btTransform::getIdentity();
    float mass = 0;
    bool kinematic = false;
    uint32_t constraints = 0;
    bool inWorld = false, dirty = true, readd = false;
    Vector3 lastPos;
    Quaternion lastRot;
    bool hasMovePos = false, hasMoveRot = false;
    Vector3 movePos;
    Quaternion moveRot;
    Vector3 preVelocity;
    uint32_t version = 0;
};

struct JointRec {
    FixedJoint* joint = nullptr;
    ObjectId id;
    std::unique_ptr<btFixedConstraint> constraint;
    BodyRec* a = nullptr;
    BodyRec* b = nullptr;
    uint32_t versionA = 0, versionB = 0;
    ObjectId connected;
    ObjectId ownBody;  // the Rigidbody found on the joint's object, kept to spare a search per step
    bool anchored = false;
    btTransform rel = btTransform::getIdentity();  // this body's pose in the connected body's frame
    bool warned = false;
};

using IgnoreKey = std::pair<uint64_t, uint64_t>;
IgnoreKey MakeIgnoreKey(ObjectId a, ObjectId b) {
    uint64_t ka = (uint64_t(a.index) << 32) | a.generation;
    uint64_t kb = (uint64_t(b.index) << 32) | b.generation;
    return ka < kb ? IgnoreKey{ka, kb} : IgnoreKey{kb, ka};
}

// The layer table and the ignored pairs.
struct Rules {
    uint32_t layers[32];
    std::set<IgnoreKey> ignored;
    Rules() { std::fill(std::begin(layers), std::end(layers), 0xFFFFFFFFu); }

    bool Collide(const ColliderRec& a, const ColliderRec& b) const {
        if ((layers[a.layer] & (1u << b.layer)) == 0) return false;
        if (a.hasIgnores && b.hasIgnores && ignored.count(MakeIgnoreKey(a.id, b.id))) return false;
        return true;
    }
};

Mobility MobilityOf(const Unit& u) {
    if (u.unitKind == UnitKind::Body) return static_cast<const BodyRec&>(u).kinematic ? Mobility::Kinematic : Mobility::Dynamic;
    const auto& r = static_cast<const ColliderRec&>(u);
    if (!r.owner) return Mobility::Static;
    return r.owner->kinematic ? Mobility::Kinematic : Mobility::Dynamic;
}

const BodyRec* BodyOf(const Unit& u) {
    if (u.unitKind == UnitKind::Body) return &static_cast<const BodyRec&>(u);
    return static_cast<const ColliderRec&>(u).owner;
}

// The colliders a collision object stands for.
void CollidersOf(const Unit& u, ColliderRec* const*& first, size_t& count, const ColliderRec*& single) {
    if (u.unitKind == UnitKind::Body) {
        const auto& b = static_cast<const BodyRec&>(u);
        first = b.solids.data();
        count = b.solids.size();
    } else {
        single = &static_cast<const ColliderRec&>(u);
        first = nullptr;
        count = 1;
    }
}

bool UnitsCollide(const Rules& rules, const Unit& u0, const Unit& u1) {
    const BodyRec* b0 = BodyOf(u0);
    const BodyRec* b1 = BodyOf(u1);
    if (b0 && b0 == b1) return false;
    bool trigger0 = u0.unitKind == UnitKind::Collider && static_cast<const ColliderRec&>(u0).trigger;
    bool trigger1 = u1.unitKind == UnitKind::Collider && static_cast<const ColliderRec&>(u1).trigger;
    Mobility m0 = MobilityOf(u0), m1 = MobilityOf(u1);
    if (trigger0 || trigger1) {
        if (m0 == Mobility::Static && m1 == Mobility::Static) return false;
    } else if (m0 != Mobility::Dynamic && m1 != Mobility::Dynamic) {
        return false;
    }
    ColliderRec* const* f0 = nullptr;
    ColliderRec* const* f1 = nullptr;
    size_t n0 = 0, n1 = 0;
    const ColliderRec* s0 = nullptr;
    const ColliderRec* s1 = nullptr;
    CollidersOf(u0, f0, n0, s0);
    CollidersOf(u1, f1, n1, s1);
    for (size_t i = 0; i < n0; ++i)
        for (size_t j = 0; j < n1; ++j)
            if (rules.Collide(f0 ? *f0[i] : *s0, f1 ? *f1[j] : *s1)) return true;
    return false;
}

// Compound children are filtered one by one (each collider has its own layer).
bool ChildShapesCollide(const btCollisionShape* s0, const btCollisionShape* s1) {
    const auto* a = s0 ? static_cast<const ColliderRec*>(s0->getUserPointer()) : nullptr;
    const auto* b = s1 ? static_cast<const ColliderRec*>(s1->getUserPointer()) : nullptr;
    if (!a || !b) return true;
    return a->rules->Collide(*a, *b);
}

struct OverlapFilter final : btOverlapFilterCallback {
    const Rules* rules = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        const auto* u0 = o0 ? static_cast<const Unit*>(o0->getUserPointer()) : nullptr;
        const auto* u1 = o1 ? static_cast<const Unit*>(o1->getUserPointer()) : nullptr;
        return u0 && u1 && UnitsCollide(*rules, *u0, *u1);
    }
};

// One touching pair of colliders; `a` joined the world before `b`.
struct ContactRec {
    uint64_t key = 0;
    ObjectId a, b;
    uint64_t epochA = 0, epochB = 0;
    ObjectId bodyA, bodyB;
    Vector3 point, normal;  // normal points towards a
    float separation = 0;
    Vector3 velA, velB;
    bool trigger = false;
};

struct Event {
    ContactEvent phase;
    ContactRec c;
};

struct Slot {
    std::function<void(Collider*)> onTrigger;
    std::function<void(const Collision&)> onCollision;
    ObjectId target;
    uint32_t generation = 1;
    ContactEvent event = ContactEvent::TriggerEnter;
    bool alive = false;
};

Vector3 CenterOf(const Collider& c) {
    switch (c.Shape()) {
        case ColliderShape::Box: return Finite(static_cast<const BoxCollider&>(c).center);
        case ColliderShape::Sphere: return Finite(static_cast<const SphereCollider&>(c).center);
        case ColliderShape::Capsule: return Finite(static_cast<const CapsuleCollider&>(c).center);
        case ColliderShape::Mesh: break;
    }
    return Vector3::zero();
}

ShapeKey KeyOf(const Collider& c, const Vector3& scale) {
    ShapeKey k;
    k.scale = Finite(scale);
    k.center = CenterOf(c);
    switch (c.Shape()) {
        case ColliderShape::Box: k.size = Finite(static_cast<const BoxCollider&>(c).size); break;
        case ColliderShape::Sphere: k.radius = Finite(static_cast<const SphereCollider&>(c).radius, 0.5f); break;
        case ColliderShape::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            k.radius = Finite(cap.radius, 0.5f);
            k.height = Finite(cap.height, 2.0f);
            k.direction = cap.Axis();
            break;
        }
        case ColliderShape::Mesh: {
            const auto& m = static_cast<const MeshCollider&>(c);
            k.meshVersion = m.MeshVersion();
            k.meshVertices = m.vertices.size();
            k.meshIndices = m.triangles.size();
            break;
        }
    }
    return k;
}

float VolumeOf(const btCollisionShape& s) {
    constexpr float Pi = 3.14159265358979f;
    switch (s.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            btVector3 h = static_cast<const btBoxShape&>(s).getHalfExtentsWithMargin();
            return 8.0f * h.x() * h.y() * h.z();
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            float r = static_cast<const btSphereShape&>(s).getRadius();
            return 4.0f / 3.0f * Pi * r * r * r;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& c = static_cast<const btCapsuleShape&>(s);
            float r = c.getRadius();
            return Pi * r * r * 2.0f * c.getHalfHeight() + 4.0f / 3.0f * Pi * r * r * r;
        }
        default: return 1.0f;
    }
}

}  // namespace PhysicsDetail

using namespace PhysicsDetail;

namespace {
PhysicsWorld* cachedWorld = nullptr;

// Bullet's heap goes through the C++ allocator like everything else, so that allocation counts
// (benchmarks) see it too.
void* BulletAlloc(size_t size) { return ::operator new(size); }
void BulletFree(void* p) { ::operator delete(p); }
void RouteBulletAllocations() {
    static const bool routed = [] {
        btAlignedAllocSetCustom(&BulletAlloc, &BulletFree);
        return true;
    }();
    (void)routed;
}
}  // namespace

struct PhysicsWorld::Impl {
    PhysicsWorld* self = nullptr;
    Engine* engine = nullptr;
    Vector3 gravity{0, -9.81f, 0};
    Rules rules;
    OverlapFilter filter;

    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::unique_ptr<btCompoundShape> emptyShape = std::make_unique<btCompoundShape>(false, 0);

    std::vector<std::unique_ptr<ColliderRec>> colliders;  // in order
    std::vector<std::unique_ptr<BodyRec>> bodies;
    std::vector<std::unique_ptr<JointRec>> joints;
    uint32_t nextOrder = 0;
    uint64_t nextEpoch = 1;
    bool topologyDirty = false;
    bool structureDirty = false;
    bool allReadd = false;

    std::vector<ContactRec> previous, current;
    std::vector<Event> events;
    std::vector<const btCollisionObject*> overlapObjects;
    std::vector<std::pair<uint64_t, BodyRec*>> writeOrder;

    std::deque<Slot> slots;  // stable: a callback may subscribe while its slot runs
    std::vector<uint32_t> freeSlots;
    std::vector<uint32_t> subscribers[4];
    bool dispatching = false;
    bool sweepNeeded = false;
    int stepsSinceSweep = 0;

    Impl() {
        filter.rules = &rules;
        gCompoundChildShapePairCallback = &ChildShapesCollide;
        gCompoundCompoundChildShapePairCallback = &ChildShapesCollide;
        for (auto& s : subscribers) s.reserve(32);
        previous.reserve(64);
        current.reserve(64);
        events.reserve(32);
        CreateBulletWorld();
    }

    ~Impl() {
        TearDown(false);
        DestroyBulletWorld();
    }

    void CreateBulletWorld() {
        config = std::make_unique<btDefaultCollisionConfiguration>();
        dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
        broadphase = std::make_unique<btDbvtBroadphase>();
        broadphase->getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        solver = std::make_unique<btSequentialImpulseConstraintSolver>();
        world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
        // Gravity and drag are applied to the velocities before each step, as game engines do.
        world->setGravity(btVector3(0, 0, 0));
        world->getSolverInfo().m_numIterations = 10;
        world->setForceUpdateAllAabbs(true);
    }

    void DestroyBulletWorld() {
        world.reset();
        solver.reset();
        broadphase.reset();
        dispatcher.reset();
        config.reset();
    }

    Object* Resolve(ObjectId id) const {
        if (id.IsNone()) return nullptr;
        if (engine) return engine->Objects().Resolve(id);
        ObjectTable* t = ObjectTable::CurrentOrNull();
        return t ? t->Resolve(id) : nullptr;
    }
    Collider* ResolveCollider(ObjectId id) const { return dynamic_cast<Collider*>(Resolve(id)); }
    Rigidbody* ResolveBody(ObjectId id) const { return dynamic_cast<Rigidbody*>(Resolve(id)); }
    bool IsCurrent(const Collider* c, uint64_t epoch) const { return c && c->rec && c->rec->epoch == epoch; }

    // ----- registration

    void AddCollider(Collider* c) {
        if (c->rec) return;
        auto rec = std::make_unique<ColliderRec>();
        rec->collider = c;
        rec->id = c->Id();
        rec->rules = &rules;
        rec->order = nextOrder++;
        rec->epoch = nextEpoch++;
        rec->type = c->Shape();
        rec->layer = c->GetGameObject()->GetLayer();
        rec->trigger = c->isTrigger;
        rec->hasIgnores = c->hasIgnores;
        c->rec = rec.get();
        c->world = self;
        colliders.push_back(std::move(rec));
        topologyDirty = structureDirty = true;
    }

    void RemoveCollider(Collider* c) {
        ColliderRec* rec = c->rec;
        if (!rec) return;
        if (rec->owner) DetachBody(*rec->owner);  // its shape may be part of the body
        RemoveUnit(*rec);
        c->rec = nullptr;
        c->world = nullptr;
        auto it = std::find_if(colliders.begin(), colliders.end(), [&](auto& p) { return p.get() == rec; });
        if (it != colliders.end()) colliders.erase(it);
        structureDirty = true;
    }

    void AddBody(Rigidbody* rb) {
        if (rb->rec) return;
        auto rec = std::make_unique<BodyRec>();
        rec->rb = rb;
        rec->id = rb->Id();
        rb->rec = rec.get();
        rb->world = self;
        rb->accel = rb->torque = rb->angAccel = Vector3::zero();
        bodies.push_back(std::move(rec));
        topologyDirty = structureDirty = true;
    }

    void RemoveBody(Rigidbody* rb, bool keepState) {
        BodyRec* b = rb->rec;
        if (!b) return;
        if (keepState) SaveVelocity(*b);
        DetachBody(*b);
        for (auto& r : colliders)
            if (r->owner == b) {
                r->owner = nullptr;
                r->unitDirty = true;
            }
        b->body.reset();
        b->compound.reset();
        if (!keepState) {
            rb->velocity = rb->angularVelocity = Vector3::zero();
            rb->accel = rb->torque = rb->angAccel = rb->angImpulse = Vector3::zero();
        }
        rb->rec = nullptr;
        rb->world = nullptr;
        auto it = std::find_if(bodies.begin(), bodies.end(), [&](auto& p) { return p.get() == b; });
        if (it != bodies.end()) bodies.erase(it);
        topologyDirty = structureDirty = true;
    }

    void AddJoint(FixedJoint* j) {
        if (j->rec) return;
        auto rec = std::make_unique<JointRec>();
        rec->joint = j;
        rec->id = j->Id();
        rec->connected = j->connectedBody.Id();
        j->rec = rec.get();
        j->world = self;
        joints.push_back(std::move(rec));
    }

    void RemoveJoint(FixedJoint* j) {
        JointRec* rec = j->rec;
        if (!rec) return;
        RemoveConstraint(*rec);
        j->rec = nullptr;
        j->world = nullptr;
        auto it = std::find_if(joints.begin(), joints.end(), [&](auto& p) { return p.get() == rec; });
        if (it != joints.end()) joints.erase(it);
    }

    void TearDown(bool keepState) {
        while (!joints.empty()) RemoveJoint(joints.back()->joint);
        while (!bodies.empty()) RemoveBody(bodies.back()->rb, keepState);
        while (!colliders.empty()) RemoveCollider(colliders.back()->collider);
    }

    // ----- Bullet objects

    void SaveVelocity(BodyRec& b) {
        if (!b.body || b.kinematic) return;
        b.rb->velocity = FromBt(b.body->getLinearVelocity());
        b.rb->angularVelocity = FromBt(b.body->getAngularVelocity());
    }

    void RemoveConstraint(JointRec& j) {
        if (j.constraint) {
            world->removeConstraint(j.constraint.get());
            j.constraint.reset();
        }
        j.a = j.b = nullptr;
    }

    // Takes a body out of the simulation until it is rebuilt; it stays readable.
    void DetachBody(BodyRec& b) {
        for (auto& j : joints)
            if (j->a == &b || j->b == &b) RemoveConstraint(*j);
        if (b.body) {
            if (b.inWorld) world->removeRigidBody(b.body.get());
            b.body->setCollisionShape(emptyShape.get());
        }
        b.inWorld = false;
        b.solids.clear();
        b.dirty = true;
        structureDirty = true;
    }

    void RemoveUnit(ColliderRec& r) {
        if (r.object) {
            if (r.inWorld) world->removeCollisionObject(r.object.get());
            r.object.reset();
        }
        r.inWorld = false;
    }

    Role RoleOf(const ColliderRec& r) const {
        if (!r.shape) return Role::None;
        if (r.owner && !r.trigger) {
            if (r.type == ColliderShape::Mesh) return r.owner->kinematic ? Role::Unit : Role::None;
            return Role::Child;
        }
        return Role::Unit;
    }

    void MarkReadd(ColliderRec& r) {
        if (r.owner && RoleOf(r) == Role::Child) r.owner->readd = true;
        else r.readd = true;
    }

    BodyRec* FindOwner(const Collider& c) const {
        for (const GameObject* go = c.GetGameObject(); go; go = go->GetParent())
            if (Rigidbody* rb = go->GetComponent<Rigidbody>(); rb && rb->rec) return rb->rec;
        return nullptr;
    }

    void AssignOwners() {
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
    btTransform LocalPose(const ColliderRec& r) const {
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

    void UnitWorldPose(const ColliderRec& r, Vector3& p, Quaternion& q) const {
        const Transform* t = r.collider->GetTransform();
        p = t->TransformPoint(CenterOf(*r.collider));
        q = t->GetRotation();
    }

    void PollCollider(ColliderRec& r) {
        Collider* c = r.collider;
        GameObject* go = c->GetGameObject();
        int layer = go->GetLayer();
        if (layer != r.layer) {
            r.layer = layer;
            MarkReadd(r);
        }
        if (c->isTrigger != r.trigger) {
            r.trigger = c->isTrigger;
            r.unitDirty = true;
            if (r.owner) DetachBody(*r.owner);
        }
        ShapeKey key = KeyOf(*c, go->GetTransform()->GetLossyScale());
        if (!(key == r.key)) {
            r.key = key;
            r.shapeDirty = r.unitDirty = true;
            if (r.owner) DetachBody(*r.owner);
        }
        if (r.owner && r.owner->inWorld && RoleOf(r) == Role::Child && !(LocalPose(r) == r.local))
            DetachBody(*r.owner);
    }

    void PollBody(BodyRec& b) {
        Rigidbody* rb = b.rb;
        if (rb->isKinematic != b.kinematic) {
            for (auto& r : colliders)
                if (r->owner == &b) r->unitDirty = true;
            if (b.inWorld) DetachBody(b);
            b.dirty = true;
        } else if (rb->EffectiveMass() != b.mass) {
            if (b.inWorld) DetachBody(b);
            b.dirty = true;
        }
        auto cons = static_cast<uint32_t>(rb->constraints);
        if (cons != b.constraints) {
            b.constraints = cons;
            if (b.body) ApplyFactors(b);
        }
    }

    void ApplyFactors(BodyRec& b) {
        auto c = static_cast<RigidbodyConstraints>(b.constraints);
        auto f = [&](RigidbodyConstraints flag) { return HasFlag(c, flag) ? 0.0f : 1.0f; };
        b.body->setLinearFactor(btVector3(f(RigidbodyConstraints::FreezePositionX), f(RigidbodyConstraints::FreezePositionY),
                                          f(RigidbodyConstraints::FreezePositionZ)));
        b.body->setAngularFactor(btVector3(f(RigidbodyConstraints::FreezeRotationX), f(RigidbodyConstraints::FreezeRotationY),
                                           f(RigidbodyConstraints::FreezeRotationZ)));
    }

    void BuildShape(ColliderRec& r) {
        r.shapeDirty = false;
        r.shape.reset();
        r.mesh.reset();
        r.meshVertices.clear();
        r.meshIndices.clear();
        const ShapeKey& k = r.key;
        Vector3 s = Abs(k.scale);
        switch (r.type) {
            case ColliderShape::Box: {
                Vector3 half = Abs(Vector3::Scale(k.size, s)) * 0.5f;
                half = Vector3(std::max(half.x, MinExtent), std::max(half.y, MinExtent), std::max(half.z, MinExtent));
                auto box = std::make_unique<btBoxShape>(ToBt(half));
                // Small boxes need a margin smaller than themselves.
                box->setMargin(std::min(0.04f, 0.5f * std::min(half.x, std::min(half.y, half.z))));
                r.shape = std::move(box);
                break;
            }
            case ColliderShape::Sphere: {
                float radius = std::max(std::fabs(k.radius) * std::max(s.x, std::max(s.y, s.z)), MinExtent);
                r.shape = std::make_unique<btSphereShape>(radius);
                break;
            }
            case ColliderShape::Capsule: {
                int axis = k.direction;
                float radial = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
                float radius = std::max(std::fabs(k.radius) * radial, MinExtent);
                float cylinder = std::max(0.0f, std::fabs(k.height) * s[axis] - 2.0f * radius);
                if (axis == 0) r.shape = std::make_unique<btCapsuleShapeX>(radius, cylinder);
                else if (axis == 2) r.shape = std::make_unique<btCapsuleShapeZ>(radius, cylinder);
                else r.shape = std::make_unique<btCapsuleShape>(radius, cylinder);
                break;
            }
            case ColliderShape::Mesh: BuildMesh(r); break;
        }
        if (r.shape) r.shape->setUserPointer(&r);
    }

    void BuildMesh(ColliderRec& r) {
        const auto& m = static_cast<const MeshCollider&>(*r.collider);
        Vector3 scale = r.key.scale;
        const int n = static_cast<int>(m.vertices.size());
        r.meshVertices.reserve(m.vertices.size() * 3);
        for (const Vector3& v : m.vertices) {
            Vector3 p = Finite(Vector3::Scale(v, scale));
            r.meshVertices.push_back(p.x);
            r.meshVertices.push_back(p.y);
            r.meshVertices.push_back(p.z);
        }
        size_t bad = m.triangles.size() % 3;
        for (size_t i = 0; i + 2 < m.triangles.size(); i += 3) {
            int a = m.triangles[i], b = m.triangles[i + 1], c = m.triangles[i + 2];
            if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) {
                ++bad;
                continue;
            }
            r.meshIndices.insert(r.meshIndices.end(), {a, b, c});
        }
        if (bad)
            Log("MeshCollider on '" + m.GetName() + "': skipped " + std::to_string(bad) +
                " triangle entries with bad vertex indices");
        if (r.meshIndices.empty()) return;
        r.mesh = std::make_unique<btTriangleIndexVertexArray>(static_cast<int>(r.meshIndices.size() / 3), r.meshIndices.data(),
                                                              static_cast<int>(3 * sizeof(int)), n, r.meshVertices.data(),
                                                              static_cast<int>(3 * sizeof(btScalar)));
        r.shape = std::make_unique<btBvhTriangleMeshShape>(r.mesh.get(), true, true);
    }

    void BuildBody(BodyRec& b) {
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
                std::vector<btScalar> masses;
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
        info.m_friction = DefaultFriction;
        info.m_restitution = 0;
        info.m_linearDamping = 0;
        info.m_angularDamping = 0;
        b.body = std::make_unique<btRigidBody>(info);
        btRigidBody* body = b.body.get();
        body->setUserPointer(static_cast<Unit*>(&b));
        body->setFlags(0);  // no gyroscopic term: game engines leave it out
        if (b.kinematic) body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body->setActivationState(DISABLE_DEACTIVATION);
        const Transform* t = rb->GetTransform();
        body->setCenterOfMassTransform(Pose(t->GetPosition(), t->GetRotation()) * b.principal);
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

    void BuildUnit(ColliderRec& r) {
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
        o->setFriction(DefaultFriction);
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
    void SyncStructure() {
        if (topologyDirty) AssignOwners();
        for (auto& r : colliders) PollCollider(*r);
        for (auto& b : bodies) PollBody(*b);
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

    // Moved transforms: kinematic bodies go to their targets, dynamic ones are teleported, static
    // colliders and triggers follow their objects.
    void SyncPoses() {
        for (auto& bp : bodies) {
            BodyRec& b = *bp;
            if (!b.inWorld) continue;
            Transform* t = b.rb->GetTransform();
            bool moved = b.hasMovePos || b.hasMoveRot;
            if (moved)
                t->SetPositionAndRotation(b.hasMovePos ? b.movePos : t->GetPosition(),
                                          b.hasMoveRot ? b.moveRot : t->GetRotation());
            b.hasMovePos = b.hasMoveRot = false;
            Vector3 p = t->GetPosition();
            Quaternion q = t->GetRotation();
            if (b.kinematic) b.body->setWorldTransform(Pose(p, q) * b.principal);  // its velocity follows
            else if (moved || p != b.lastPos || q != b.lastRot) b.body->setCenterOfMassTransform(Pose(p, q) * b.principal);
            b.lastPos = p;
            b.lastRot = q;
        }
        SyncUnitPoses(false);
    }

    void SyncUnitPoses(bool attachedOnly) {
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
            if (p != r.lastPos || q != r.lastRot) {
                r.object->setWorldTransform(Pose(p, q));
                r.lastPos = p;
                r.lastRot = q;
                if (attachedOnly) world->updateSingleAabb(r.object.get());
            }
        }
    }

    void SyncJoints() {
        for (auto& jp : joints) {
            JointRec& j = *jp;
            FixedJoint* fj = j.joint;
            // Components only append, so the first Rigidbody stays first while it lives.
            auto* own = static_cast<Rigidbody*>(Resolve(j.ownBody));
            if (!own || own->IsDestroying() || own->GetGameObject() != fj->GetGameObject()) {
                own = fj->GetGameObject()->GetComponent<Rigidbody>();
                j.ownBody = own ? own->Id() : ObjectId{};
            }
            BodyRec* a = own && own->rec && own->rec->inWorld ? own->rec : nullptr;
            Rigidbody* other = fj->connectedBody.Get();
            ObjectId cid = other ? other->Id() : ObjectId{};
            BodyRec* b = other && other->rec && other->rec->inWorld ? other->rec : nullptr;
            if (fj->reanchor || !(cid == j.connected)) {
                j.anchored = false;
                j.connected = cid;
            }
            bool usable = a && (!other || b) && a != b;
            if (!usable) {
                RemoveConstraint(j);
                if (!own && !j.warned) {
                    Log("FixedJoint on '" + fj->GetName() + "' needs a Rigidbody on its object");
                    j.warned = true;
                }
                continue;
            }
            if (j.constraint && j.anchored && j.a == a && j.b == b && j.versionA == a->version &&
                (!b || j.versionB == b->version))
                continue;
            RemoveConstraint(j);
            btTransform ta = a->body->getWorldTransform() * a->principalInv;
            if (!j.anchored) {
                j.rel = b ? (b->body->getWorldTransform() * b->principalInv).inverse() * ta : ta;
                j.anchored = true;
                fj->reanchor = false;
            }
            btTransform frameB = b ? b->principalInv * j.rel : j.rel;
            j.constraint = std::make_unique<btFixedConstraint>(*a->body, b ? *b->body : btTypedConstraint::getFixedBody(),
                                                               a->principalInv, frameB);
            world->addConstraint(j.constraint.get(), true);
            j.a = a;
            j.b = b;
            j.versionA = a->version;
            j.versionB = b ? b->version : 0;
        }
    }

    // Queued forces, gravity, then drag, as velocity changes.
    void ApplyForces(float dt) {
        btVector3 g = ToBt(gravity);
        for (auto& bp : bodies) {
            BodyRec& b = *bp;
            Rigidbody* rb = b.rb;
            if (!b.inWorld || b.kinematic) {
                rb->accel = rb->torque = rb->angAccel = rb->angImpulse = Vector3::zero();
                continue;
            }
            btRigidBody* body = b.body.get();
            btVector3 v = body->getLinearVelocity();
            v += ToBt(rb->accel) * dt;
            if (rb->useGravity) v += g * dt;
            v *= DragFactor(rb->drag, dt);
            btVector3 w = body->getAngularVelocity();
            const btMatrix3x3& invI = body->getInvInertiaTensorWorld();
            w += invI * ToBt(rb->angImpulse);
            w += (invI * ToBt(rb->torque) + ToBt(rb->angAccel)) * dt;
            w *= DragFactor(rb->angularDrag, dt);
            float maxW = Finite(rb->maxAngularVelocity, DefaultMaxAngularVelocity);
            if (maxW < 0) maxW = 0;
            if (w.length2() > maxW * maxW) w *= maxW / w.length();
            v *= body->getLinearFactor();
            w *= body->getAngularFactor();
            body->setLinearVelocity(v);
            body->setAngularVelocity(w);
            rb->accel = rb->torque = rb->angAccel = rb->angImpulse = Vector3::zero();
            b.preVelocity = FromBt(v);
        }
    }

    void WriteBack() {
        // Parents first: writing a parent moves the transforms of the bodies below it.
        writeOrder.clear();
        for (size_t i = 0; i < bodies.size(); ++i) {
            BodyRec& b = *bodies[i];
            if (!b.inWorld) continue;
            if (b.kinematic) {
                b.preVelocity = FromBt(b.body->getLinearVelocity());
                continue;
            }
            int depth = 0;
            for (const GameObject* go = b.rb->GetGameObject()->GetParent(); go; go = go->GetParent()) ++depth;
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
        for (auto& [key, bp] : writeOrder) {
            bp->lastPos = bp->rb->GetTransform()->GetPosition();
            bp->lastRot = bp->rb->GetTransform()->GetRotation();
        }
        // Triggers riding on bodies follow at once, for queries until the next step.
        SyncUnitPoses(true);
    }

    // ----- contacts

    ColliderRec* ColliderOf(const btCollisionObject* o, int index) const {
        const auto* u = o ? static_cast<const Unit*>(o->getUserPointer()) : nullptr;
        if (!u) return nullptr;
        if (u->unitKind == UnitKind::Collider) return const_cast<ColliderRec*>(static_cast<const ColliderRec*>(u));
        const auto* b = static_cast<const BodyRec*>(u);
        if (!b->compoundShape) return b->solids.size() == 1 ? b->solids[0] : nullptr;
        return index >= 0 && index < static_cast<int>(b->solids.size()) ? b->solids[static_cast<size_t>(index)] : nullptr;
    }

    void GatherContacts() {
        current.clear();
        const int n = dispatcher->getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
            const int points = m->getNumContacts();
            if (points == 0) continue;
            const btManifoldPoint& first = m->getContactPoint(0);
            ColliderRec* c0 = ColliderOf(m->getBody0(), first.m_index0);
            ColliderRec* c1 = ColliderOf(m->getBody1(), first.m_index1);
            if (!c0 || !c1 || c0 == c1 || !rules.Collide(*c0, *c1)) continue;
            bool trigger = c0->trigger || c1->trigger;
            int best = 0;
            for (int k = 1; k < points; ++k)
                if (m->getContactPoint(k).getDistance() < m->getContactPoint(best).getDistance()) best = k;
            const btManifoldPoint& p = m->getContactPoint(best);
            if (trigger ? p.getDistance() >= 0 : p.getDistance() >= ContactOffset) continue;
            ContactRec c;
            btVector3 normal = p.m_normalWorldOnB;  // towards body 0
            if (c1->order < c0->order) {
                std::swap(c0, c1);
                normal = -normal;
            }
            c.key = (uint64_t(c0->order) << 32) | c1->order;
            c.a = c0->id;
            c.b = c1->id;
            c.epochA = c0->epoch;
            c.epochB = c1->epoch;
            c.bodyA = c0->owner ? c0->owner->id : ObjectId{};
            c.bodyB = c1->owner ? c1->owner->id : ObjectId{};
            c.point = FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
            c.normal = FromBt(normal);
            c.separation = p.getDistance();
            c.velA = c0->owner ? c0->owner->preVelocity : Vector3::zero();
            c.velB = c1->owner ? c1->owner->preVelocity : Vector3::zero();
            c.trigger = trigger;
            current.push_back(c);
        }
        std::sort(current.begin(), current.end(), [](const ContactRec& x, const ContactRec& y) {
            if (x.key != y.key) return x.key < y.key;
            if (x.trigger != y.trigger) return x.trigger < y.trigger;
            return x.separation < y.separation;
        });
        // Several manifolds may join the same two colliders (mesh parts): keep the deepest.
        current.erase(std::unique(current.begin(), current.end(),
                                  [](const ContactRec& x, const ContactRec& y) {
                                      return x.key == y.key && x.trigger == y.trigger;
                                  }),
                      current.end());
    }

    void Diff() {
        events.clear();
        auto less = [](const ContactRec& x, const ContactRec& y) {
            return x.key != y.key ? x.key < y.key : x.trigger < y.trigger;
        };
        auto exit = [&](const ContactRec& c) {
            // A pair whose collider was switched off or destroyed is forgotten without an exit.
            if (!IsCurrent(ResolveCollider(c.a), c.epochA) || !IsCurrent(ResolveCollider(c.b), c.epochB)) return;
            events.push_back(Event{c.trigger ? ContactEvent::TriggerExit : ContactEvent::CollisionExit, c});
        };
        auto enter = [&](const ContactRec& c) {
            events.push_back(Event{c.trigger ? ContactEvent::TriggerEnter : ContactEvent::CollisionEnter, c});
        };
        size_t i = 0, j = 0;
        while (i < previous.size() || j < current.size()) {
            if (j == current.size() || (i < previous.size() && less(previous[i], current[j]))) {
                exit(previous[i++]);
            } else if (i == previous.size() || less(current[j], previous[i])) {
                enter(current[j++]);
            } else {
                if (previous[i].epochA != current[j].epochA || previous[i].epochB != current[j].epochB) {
                    exit(previous[i]);
                    enter(current[j]);
                }
                ++i;
                ++j;
            }
        }
        std::swap(previous, current);
    }

    void Dispatch() {
        if (!events.empty()) {
            dispatching = true;
            static constexpr ContactEvent phases[] = {ContactEvent::TriggerExit, ContactEvent::TriggerEnter,
                                                      ContactEvent::CollisionExit, ContactEvent::CollisionEnter};
            for (ContactEvent phase : phases)
                for (size_t k = 0; k < events.size(); ++k)
                    if (events[k].phase == phase) {
                        const ContactRec c = events[k].c;
                        DeliverSide(phase, c, true);
                        DeliverSide(phase, c, false);
                    }
            dispatching = false;
        }
        if (sweepNeeded || ++stepsSinceSweep >= 50) Sweep();
    }

    // Delivers one side of a pair: to the collider's object, then to its body's object. Every
    // call re-checks the pair, since a callback may switch colliders off or destroy objects.
    void DeliverSide(ContactEvent phase, const ContactRec& c, bool sideA) {
        const bool entering = phase == ContactEvent::TriggerEnter || phase == ContactEvent::CollisionEnter;
        const ObjectId selfId = sideA ? c.a : c.b, otherId = sideA ? c.b : c.a;
        const uint64_t selfEpoch = sideA ? c.epochA : c.epochB, otherEpoch = sideA ? c.epochB : c.epochA;
        Collider* self = nullptr;
        Collider* other = nullptr;
        auto valid = [&] {
            self = ResolveCollider(selfId);
            other = ResolveCollider(otherId);
            if (!self || !other) return false;
            return !entering || (IsCurrent(self, selfEpoch) && IsCurrent(other, otherEpoch));
        };
        if (!valid()) return;
        ObjectId targets[2] = {self->GetGameObject()->Id(), ObjectId{}};
        if (Rigidbody* rb = ResolveBody(sideA ? c.bodyA : c.bodyB); rb && rb->GetGameObject() != self->GetGameObject())
            targets[1] = rb->GetGameObject()->Id();
        for (ObjectId target : targets) {
            if (target.IsNone()) continue;
            DeliverTo(target, phase, c, sideA, valid, self, other);
        }
    }

    template <class Valid>
    void DeliverTo(ObjectId targetId, ContactEvent phase, const ContactRec& c, bool sideA, Valid& valid,
                   Collider*& self, Collider*& other) {
        auto targetLive = [&]() -> GameObject* {
            if (!valid()) return nullptr;
            auto* go = dynamic_cast<GameObject*>(Resolve(targetId));
            return go && go->IsActiveInHierarchy() ? go : nullptr;
        };
        auto collision = [&] {
            Collision col;
            col.collider = other;
            col.gameObject = other->GetGameObject();
            col.transform = other->GetTransform();
            col.rigidbody = ResolveBody(sideA ? c.bodyB : c.bodyA);
            col.relativeVelocity = sideA ? c.velB - c.velA : c.velA - c.velB;
            if (phase == ContactEvent::CollisionEnter) {
                col.contactCount = 1;
                col.contact.point = c.point;
                col.contact.normal = sideA ? c.normal : -c.normal;
                col.contact.separation = c.separation;
                col.contact.thisCollider = self;
                col.contact.otherCollider = other;
            }
            return col;
        };
        // Hooks of the object's components, enabled or not.
        for (size_t i = 0;; ++i) {
            GameObject* go = targetLive();
            if (!go || i >= go->Components().size()) break;
            Component* comp = go->Components()[i].get();
            if (comp->IsDestroying()) continue;
            auto* listener = dynamic_cast<IContactListener*>(comp);
            if (!listener) continue;
            switch (phase) {
                case ContactEvent::TriggerEnter: listener->OnTriggerEnter(other); break;
                case ContactEvent::TriggerExit: listener->OnTriggerExit(other); break;
                case ContactEvent::CollisionEnter: listener->OnCollisionEnter(collision()); break;
                case ContactEvent::CollisionExit: listener->OnCollisionExit(collision()); break;
            }
        }
        // Then the streams subscribed on the object, in subscription order.
        auto& list = subscribers[static_cast<size_t>(phase)];
        const size_t n = list.size();  // subscriptions made during the run start next time
        for (size_t i = 0; i < n; ++i) {
            Slot& s = slots[list[i]];
            if (!s.alive || !(s.target == targetId)) continue;
            if (!targetLive()) return;
            if (s.onTrigger) s.onTrigger(other);
            else if (s.onCollision) s.onCollision(collision());
        }
    }

    // ----- streams

    Disposable Subscribe(GameObject* target, ContactEvent event, std::function<void(Collider*)> onTrigger,
                         std::function<void(const Collision&)> onCollision) {
        if (!target || target->IsDestroying() || (!onTrigger && !onCollision)) return {};
        if (sweepNeeded && !dispatching) Sweep();
        uint32_t index;
        if (!freeSlots.empty()) {
            index = freeSlots.back();
            freeSlots.pop_back();
        } else {
            index = static_cast<uint32_t>(slots.size());
            slots.emplace_back();
        }
        Slot& s = slots[index];
        s.onTrigger = std::move(onTrigger);
        s.onCollision = std::move(onCollision);
        s.target = target->Id();
        s.event = event;
        s.alive = true;
        subscribers[static_cast<size_t>(event)].push_back(index);
        return Disposable{DisposableKind::Contact, index, s.generation};
    }

    void Sweep() {
        if (dispatching) return;
        sweepNeeded = false;
        stepsSinceSweep = 0;
        for (auto& list : subscribers) {
            size_t w = 0;
            for (uint32_t index : list) {
                Slot& s = slots[index];
                if (s.alive && !Resolve(s.target)) s.alive = false;  // the object is gone
                if (s.alive) {
                    list[w++] = index;
                } else {
                    s.onTrigger = nullptr;
                    s.onCollision = nullptr;
                    if (++s.generation == 0) s.generation = 1;
                    freeSlots.push_back(index);
                }
            }
            list.resize(w);
        }
    }

    // ----- queries

    bool Accept(const ColliderRec& r, uint32_t mask, bool triggers) const {
        return (mask & (1u << r.layer)) != 0 && (triggers || !r.trigger);
    }

    struct RayCallback final : btCollisionWorld::RayResultCallback {
        const Impl* impl = nullptr;
        uint32_t mask = 0;
        bool triggers = false;
        std::vector<std::pair<float, RaycastHit>>* all = nullptr;
        btVector3 from, to;
        float length = 0;
        const ColliderRec* best = nullptr;
        btVector3 bestNormal;

        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            const auto* u = o ? static_cast<const Unit*>(o->getUserPointer()) : nullptr;
            if (!u) return false;
            if (u->unitKind == UnitKind::Collider) return impl->Accept(static_cast<const ColliderRec&>(*u), mask, triggers);
            for (const ColliderRec* r : static_cast<const BodyRec&>(*u).solids)
                if (impl->Accept(*r, mask, triggers)) return true;
            return false;
        }

        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            const ColliderRec* rec = impl->ColliderOf(r.m_collisionObject, index);
            if (!rec || !impl->Accept(*rec, mask, triggers)) return m_closestHitFraction;
            btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                             : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            if (all) {
                all->push_back({r.m_hitFraction, impl->MakeHit(*rec, from, to, r.m_hitFraction, n, length)});
                return m_closestHitFraction;
            }
            if (r.m_hitFraction < m_closestHitFraction) {
                m_closestHitFraction = r.m_hitFraction;
                m_collisionObject = r.m_collisionObject;
                best = rec;
                bestNormal = n;
            }
            return m_closestHitFraction;
        }
    };

    RaycastHit MakeHit(const ColliderRec& rec, const btVector3& from, const btVector3& to, float fraction,
                       const btVector3& normal, float length) const {
        RaycastHit h;
        h.point = FromBt(from.lerp(to, fraction));
        h.normal = FromBt(normal).Normalized();
        h.distance = fraction * length;
        h.collider = rec.collider;
        h.rigidbody = rec.owner ? rec.owner->rb : nullptr;
        h.transform = rec.collider->GetTransform();
        return h;
    }

    bool PrepareRay(const Vector3& origin, const Vector3& direction, float maxDistance, RayCallback& cb) {
        Vector3 dir = direction.Normalized();
        if (dir == Vector3::zero() || !(maxDistance > 0) || !std::isfinite(origin.x) || !std::isfinite(origin.y) ||
            !std::isfinite(origin.z))
            return false;
        if (structureDirty) SyncStructure();
        cb.impl = this;
        cb.length = std::min(maxDistance, MaxRayLength);
        cb.from = ToBt(origin);
        cb.to = ToBt(origin + dir * cb.length);
        return true;
    }
};

// ----- PhysicsWorld

PhysicsWorld::PhysicsWorld() : impl((RouteBulletAllocations(), std::make_unique<Impl>())) {
    impl->self = this;
    if (Engine::HasCurrent()) {
        impl->engine = &Engine::Current();
        impl->engine->SetDisposableSource(DisposableKind::Contact, this);
        // Objects enabled before the world existed join it now, in hierarchy order.
        ResetWorld();
    }
}

PhysicsWorld::~PhysicsWorld() {
    if (cachedWorld == this) cachedWorld = nullptr;
    if (impl->engine && impl->engine->GetDisposableSource(DisposableKind::Contact) == this)
        impl->engine->SetDisposableSource(DisposableKind::Contact, nullptr);
    impl.reset();
}

PhysicsWorld* PhysicsWorld::Current() {
    if (!Engine::HasCurrent()) return nullptr;
    Engine& e = Engine::Current();
    if (cachedWorld && cachedWorld->impl->engine == &e) return cachedWorld;
    cachedWorld = e.GetSystem<PhysicsWorld>();
    return cachedWorld;
}

void PhysicsWorld::FixedStep(float dt) {
    if (!(dt > 0) || !std::isfinite(dt)) return;
    Impl& m = *impl;
    m.SyncStructure();
    m.SyncPoses();
    m.SyncJoints();
    m.ApplyForces(dt);
    m.world->stepSimulation(dt, 0, dt);
    m.WriteBack();
    m.GatherContacts();
    m.Diff();
    m.Dispatch();
}

void PhysicsWorld::ResetWorld() {
    Impl& m = *impl;
    m.TearDown(true);
    m.DestroyBulletWorld();
    m.CreateBulletWorld();
    m.previous.clear();
    m.current.clear();
    m.nextOrder = 0;
    // Forget ignored pairs of colliders that are gone.
    for (auto it = m.rules.ignored.begin(); it != m.rules.ignored.end();) {
        auto alive = [&](uint64_t k) {
            return m.Resolve(ObjectId{static_cast<uint32_t>(k >> 32), static_cast<uint32_t>(k)}) != nullptr;
        };
        if (!alive(it->first) || !alive(it->second)) it = m.rules.ignored.erase(it);
        else ++it;
    }
    if (!m.engine) return;
    SceneManager& scenes = m.engine->Scenes();
    for (size_t s = 0; s < scenes.SceneCount(); ++s) {
        Scene* scene = scenes.GetSceneAt(s);
        for (size_t r = 0; r < scene->RootCount(); ++r)
            scene->GetRoot(r)->Walk(false, [&](const GameObject& go) {
                for (size_t i = 0; i < go.Components().size(); ++i) {
                    Component* c = go.Components()[i].get();
                    if (!c->IsActiveAndEnabled()) continue;
                    if (auto* rb = dynamic_cast<Rigidbody*>(c)) m.AddBody(rb);
                    else if (auto* col = dynamic_cast<Collider*>(c)) m.AddCollider(col);
                    else if (auto* j = dynamic_cast<FixedJoint*>(c)) m.AddJoint(j);
                }
                return true;
            });
    }
    m.SyncStructure();
}

void PhysicsWorld::SyncTransforms() {
    impl->SyncStructure();
    impl->SyncPoses();
    for (auto& b : impl->bodies)
        if (b->inWorld) impl->world->updateSingleAabb(b->body.get());
    for (auto& r : impl->colliders)
        if (r->inWorld) impl->world->updateSingleAabb(r->object.get());
}

Vector3 PhysicsWorld::GetGravity() const { return impl->gravity; }
void PhysicsWorld::SetGravity(const Vector3& g) { impl->gravity = Finite(g); }

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) {
        Log("SetLayerCollision: layers must be 0..31, got " + std::to_string(a) + " and " + std::to_string(b));
        return;
    }
    auto set = [&](int x, int y) {
        if (collide) impl->rules.layers[x] |= 1u << y;
        else impl->rules.layers[x] &= ~(1u << y);
    };
    set(a, b);
    set(b, a);
    impl->allReadd = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
    return (impl->rules.layers[a] & (1u << b)) == 0;
}

void PhysicsWorld::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
    if (!a || !b || a == b) return;
    auto key = MakeIgnoreKey(a->Id(), b->Id());
    if (ignore) {
        impl->rules.ignored.insert(key);
        a->hasIgnores = b->hasIgnores = true;
    } else {
        impl->rules.ignored.erase(key);
    }
    for (Collider* c : {a, b})
        if (c->rec) {
            c->rec->hasIgnores = c->hasIgnores;
            impl->MarkReadd(*c->rec);
        }
}

bool PhysicsWorld::GetIgnoreCollision(const Collider* a, const Collider* b) const {
    if (!a || !b) return false;
    return impl->rules.ignored.count(MakeIgnoreKey(a->Id(), b->Id())) != 0;
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask mask,
                           RaycastHit* hit, bool hitTriggers) {
    Impl::RayCallback cb;
    cb.mask = mask.value;
    cb.triggers = hitTriggers;
    if (!impl->PrepareRay(origin, direction, maxDistance, cb)) return false;
    impl->world->rayTest(cb.from, cb.to, cb);
    if (!cb.best) return false;
    if (hit) *hit = impl->MakeHit(*cb.best, cb.from, cb.to, cb.m_closestHitFraction, cb.bestNormal, cb.length);
    return true;
}

int PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask mask,
                             std::vector<RaycastHit>& hits, bool hitTriggers) {
    hits.clear();
    std::vector<std::pair<float, RaycastHit>> found;
    Impl::RayCallback cb;
    cb.mask = mask.value;
    cb.triggers = hitTriggers;
    cb.all = &found;
    if (!impl->PrepareRay(origin, direction, maxDistance, cb)) return 0;
    impl->world->rayTest(cb.from, cb.to, cb);
    std::stable_sort(found.begin(), found.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    for (auto& f : found) hits.push_back(f.second);
    return static_cast<int>(hits.size());
}

int PhysicsWorld::OverlapSphere(const Vector3& center, float radius, LayerMask mask, std::vector<Collider*>& results,
                                bool hitTriggers) {
    results.clear();
    if (!(radius >= 0) || !std::isfinite(radius)) return 0;
    Impl& m = *impl;
    if (m.structureDirty) m.SyncStructure();
    struct Collect final : btBroadphaseAabbCallback {
        std::vector<const btCollisionObject*>* out = nullptr;
        bool process(const btBroadphaseProxy* proxy) override {
            out->push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            return true;
        }
    } collect;
    m.overlapObjects.clear();
    collect.out = &m.overlapObjects;
    btVector3 r(radius, radius, radius);
    m.broadphase->aabbTest(ToBt(center) - r, ToBt(center) + r, collect);
    std::vector<const ColliderRec*> hits;
    auto test = [&](const ColliderRec& rec) {
        if (!m.Accept(rec, mask.value, hitTriggers)) return;
        if ((rec.collider->ClosestPoint(center) - center).SqrMagnitude() <= radius * radius) hits.push_back(&rec);
    };
    for (const btCollisionObject* o : m.overlapObjects) {
        const auto* u = static_cast<const Unit*>(o->getUserPointer());
        if (!u) continue;
        if (u->unitKind == UnitKind::Collider) test(static_cast<const ColliderRec&>(*u));
        else
            for (const ColliderRec* rec : static_cast<const BodyRec&>(*u).solids) test(*rec);
    }
    std::sort(hits.begin(), hits.end(), [](const ColliderRec* x, const ColliderRec* y) { return x->order < y->order; });
    for (const ColliderRec* h : hits) results.push_back(h->collider);
    return static_cast<int>(results.size());
}

Disposable PhysicsWorld::SubscribeTrigger(GameObject* target, ContactEvent event, std::function<void(Collider*)> fn) {
    if (event != ContactEvent::TriggerEnter && event != ContactEvent::TriggerExit) return {};
    return impl->Subscribe(target, event, std::move(fn), nullptr);
}

Disposable PhysicsWorld::SubscribeCollision(GameObject* target, ContactEvent event,
                                            std::function<void(const Collision&)> fn) {
    if (event != ContactEvent::CollisionEnter && event != ContactEvent::CollisionExit) return {};
    return impl->Subscribe(target, event, nullptr, std::move(fn));
}

void PhysicsWorld::Dispose(uint32_t index, uint32_t generation) {
    if (index >= impl->slots.size()) return;
    Slot& s = impl->slots[index];
    if (!s.alive || s.generation != generation) return;
    s.alive = false;  // released at the next sweep: it may be the one running
    impl->sweepNeeded = true;
}

bool PhysicsWorld::IsActive(uint32_t index, uint32_t generation) const {
    if (index >= impl->slots.size()) return false;
    const Slot& s = impl->slots[index];
    return s.alive && s.generation == generation && impl->Resolve(s.target) != nullptr;
}

size_t PhysicsWorld::BodyCount() const { return impl->bodies.size(); }
size_t PhysicsWorld::ColliderCount() const { return impl->colliders.size(); }

// ----- component side

void PhysicsWorld::Add(Collider* c) { impl->AddCollider(c); }
void PhysicsWorld::Remove(Collider* c) { impl->RemoveCollider(c); }
void PhysicsWorld::Add(Rigidbody* rb) { impl->AddBody(rb); }
void PhysicsWorld::Remove(Rigidbody* rb) { impl->RemoveBody(rb, false); }
void PhysicsWorld::Add(FixedJoint* j) { impl->AddJoint(j); }
void PhysicsWorld::Remove(FixedJoint* j) { impl->RemoveJoint(j); }
void PhysicsWorld::HierarchyChanged() { impl->topologyDirty = impl->structureDirty = true; }

Vector3 PhysicsWorld::GetBodyVelocity(const Rigidbody& rb, bool angular) const {
    const BodyRec* b = rb.rec;
    if (b && b->body) return FromBt(angular ? b->body->getAngularVelocity() : b->body->getLinearVelocity());
    return angular ? rb.angularVelocity : rb.velocity;
}

void PhysicsWorld::SetBodyVelocity(Rigidbody& rb, const Vector3& v, bool angular) {
    BodyRec* b = rb.rec;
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
    GetBodyPose(rb, &p, &q);
    if (position) p = *position;
    if (rotation) q = *rotation;
    Transform* t = rb.GetTransform();
    t->SetPositionAndRotation(p, q);
    BodyRec* b = rb.rec;
    if (!b) return;
    b->hasMovePos = b->hasMoveRot = false;
    if (b->body) {
        b->body->setCenterOfMassTransform(Pose(p, q) * b->principal);
        if (b->inWorld) impl->world->updateSingleAabb(b->body.get());
    }
    b->lastPos = t->GetPosition();
    b->lastRot = t->GetRotation();
}

void PhysicsWorld::MoveBody(Rigidbody& rb, const Vector3* position, const Quaternion* rotation) {
    BodyRec* b = rb.rec;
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
    if (b && b->body && !b->kinematic && b->inWorld) {
        btVector3 w = b->body->getAngularVelocity() + b->body->getInvInertiaTensorWorld() * ToBt(torque);
        b->body->setAngularVelocity(w);
    } else {
        rb.angImpulse += torque;
    }
}

bool PhysicsWorld::IsJointConnected(const FixedJoint& j) const { return j.rec && j.rec->constraint; }

}  // namespace Platform
