#pragma once

// Inside the physics world: the records behind colliders, bodies and joints, and the world's
// state shared by its parts (PhysicsWorld*.cpp). Only those files include this header, so Bullet
// stays out of every header the game sees.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>
#include <btBulletDynamicsCommon.h>

#include "platform/core/Connection.h"
#include "platform/core/Object.h"
#include "platform/core/SlotMap.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsHeap.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace Platform {

class Transform;

namespace PhysicsDetail {

// Closer than this, solid shapes count as touching (the usual contact offset of game engines).
inline constexpr float ContactOffset = 0.01f;
inline constexpr float DefaultFriction = 0.6f;
inline constexpr float MinExtent = 1e-4f;
inline constexpr float MaxRayLength = 1e5f;
inline constexpr float DefaultMaxAngularVelocity = 7.0f;

inline btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quaternion& q) {
    Quaternion n = q.Normalized();
    return btQuaternion(n.x, n.y, n.z, n.w);
}
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.x(), q.y(), q.z(), q.w()); }
inline btTransform Pose(const Vector3& p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }
inline float SoundFriction(float f) { return std::isfinite(f) && f >= 0 ? f : DefaultFriction; }
// Puts a body at a pose without moving it there: Bullet takes a kinematic body's velocity from
// where it was the step before, so a kinematic body built or teleported somewhere would otherwise
// sweep in from its old place (the origin, for a new one) at that speed and fling what it touches.
inline void PlaceBody(btRigidBody& body, const btTransform& pose) {
    body.setCenterOfMassTransform(pose);
    body.setInterpolationWorldTransform(pose);
}

inline float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
inline Vector3 Finite(const Vector3& v) { return Vector3(Finite(v.x, 0), Finite(v.y, 0), Finite(v.z, 0)); }
inline Vector3 Abs(const Vector3& v) { return Vector3(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)); }

// Drag as game engines apply it once per step: a factor on the velocity, never below zero.
inline float DragFactor(float drag, float dt) {
    if (!std::isfinite(drag) || drag <= 0) return 1.0f;
    return std::max(0.0f, 1.0f - drag * dt);
}

enum class UnitKind : uint8_t { Body, Collider };
enum class Mobility : uint8_t { Static, Kinematic, Dynamic };
// How a collider takes part: as a shape of its body's compound, as an object of its own (static
// colliders, triggers, meshes of kinematic bodies), or not at all.
enum class Role : uint8_t { None, Child, Unit };

// What a Bullet collision object stands for (its user pointer). The records live on the physics
// heap, as Bullet's own objects do.
struct Unit : PhysicsHeap::Pooled {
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

// A collider's shape fields as they are, bit for bit (KeyOf makes them finite): while they and
// the scale stay, the key stays, and the poll of a standing collider needs no new key.
struct ShapeBits {
    uint32_t words[8] = {};
    uint64_t mesh[2] = {};
    bool operator==(const ShapeBits&) const = default;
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
    ShapeBits bits;         // the fields `key` was last worked out from
    bool bitsTaken = false;
    int layer = 0;
    bool trigger = false;
    float friction = DefaultFriction;  // as last polled, made sound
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
    uint64_t polledAt = 0;  // Transform stamp when the scale and the pose in the owner were compared
    Vector3 poseCenter;
    bool shapeDirty = true, unitDirty = true, readd = false, warned = false;
};

struct BodyRec : Unit {
    BodyRec() : Unit(UnitKind::Body) {}
    Rigidbody* rb = nullptr;
    ObjectId id;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    PhysicsHeap::Vector<ColliderRec*> solids;  // compound children in order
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

struct JointRec : PhysicsHeap::Pooled {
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
inline IgnoreKey MakeIgnoreKey(ObjectId a, ObjectId b) {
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

// Which collision objects may form pairs (layers, ignored pairs, mobility); in PhysicsContacts.cpp.
bool UnitsCollide(const Rules& rules, const Unit& u0, const Unit& u1);
// Compound children are filtered one by one (each collider has its own layer).
bool ChildShapesCollide(const btCollisionShape* s0, const btCollisionShape* s1);
// A compound body's parts keep their own frictions: the contact's is made from the two parts'.
bool CombinePartFrictions(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                          const btCollisionObjectWrapper* w1, int, int);

struct OverlapFilter final : btOverlapFilterCallback {
    const Rules* rules = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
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

// A contact stream of one object.
struct Stream {
    std::function<void(Collider*)> onTrigger;
    std::function<void(const Collision&)> onCollision;
    ObjectId target;
    ObjectId owner;  // of the callback; none: the stream lives as long as its target
    Connection connection;
    ContactEvent event = ContactEvent::TriggerEnter;
    bool alive = false;
};

// The world's dispatcher knows its world, for the trigger pairs it hands over (PhysicsTriggers.cpp).
struct Dispatcher final : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    void* world = nullptr;  // the PhysicsWorld::Impl it serves
};

// Ball-box pairs take the direct test of SphereBoxContact.cpp instead of the general convex one,
// or (off) the configuration's own test again.
void UseDirectSphereBox(btCollisionDispatcher& dispatcher, btCollisionConfiguration& config, bool on = true);

// Shapes from collider fields; in PhysicsShapes.cpp.
Vector3 CenterOf(const Collider& c);
ShapeKey KeyOf(const Collider& c, const Vector3& scale);
ShapeBits BitsOf(const Collider& c);
float VolumeOf(const btCollisionShape& s);

}  // namespace PhysicsDetail

// The world's state. Each group of operations lives in its own file, named in its heading.
struct PhysicsWorld::Impl {
    using BodyRec = PhysicsDetail::BodyRec;
    using ColliderRec = PhysicsDetail::ColliderRec;
    using ContactRec = PhysicsDetail::ContactRec;
    using Event = PhysicsDetail::Event;
    using JointRec = PhysicsDetail::JointRec;
    using OverlapFilter = PhysicsDetail::OverlapFilter;
    using Role = PhysicsDetail::Role;
    using Rules = PhysicsDetail::Rules;
    using Stream = PhysicsDetail::Stream;

    PhysicsWorld* self = nullptr;
    Engine* engine = nullptr;
    Vector3 gravity{0, -9.81f, 0};
    PhysicsOptions options;
    Rules rules;
    OverlapFilter filter;

    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<PhysicsDetail::Dispatcher> dispatcher;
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
    bool rebuildPending = false;  // a poll or a rule change flagged a record for the passes of SyncStructure

    PhysicsHeap::Vector<ContactRec> previous, current;
    PhysicsHeap::Vector<ContactRec> triggerOverlaps;  // found by the step's pair pass, gathered after it
    PhysicsHeap::Vector<Event> events;
    std::vector<const btCollisionObject*> overlapObjects;
    std::vector<const btDbvtNode*> rayStack;  // the tree walk of a ray (PhysicsQueries.cpp)
    std::vector<std::pair<uint64_t, BodyRec*>> writeOrder;

    SlotMap<Stream> streams;
    std::vector<SlotId> subscribers[4];  // per event, in subscription order
    bool dispatching = false;
    bool sweepNeeded = false;
    int stepsSinceSweep = 0;

    // ----- the Bullet world and look-ups (PhysicsWorld.cpp)
    Impl();
    ~Impl();
    void CreateBulletWorld();
    void ApplyOptions();
    void DestroyBulletWorld();
    Object* Resolve(ObjectId id) const;
    // The ids kept in records and contacts were taken from objects of the named type, and a slot
    // that is reused comes with a fresh generation: a live id is still that type, so no cast check.
    Collider* ResolveCollider(ObjectId id) const { return static_cast<Collider*>(Resolve(id)); }
    Rigidbody* ResolveBody(ObjectId id) const { return static_cast<Rigidbody*>(Resolve(id)); }
    GameObject* ResolveObject(ObjectId id) const;
    bool IsCurrent(const Collider* c, uint64_t epoch) const { return c && c->rec && c->rec->epoch == epoch; }
    void TearDown(bool keepState);

    // A collider, body or joint joins the world through a record of its own, kept in joining
    // order, and leaves it again.
    template <class Rec, class Part>
    Rec& Link(std::vector<std::unique_ptr<Rec>>& list, Part* part) {
        auto rec = std::make_unique<Rec>();
        rec->id = part->Id();
        part->rec = rec.get();
        part->world = self;
        list.push_back(std::move(rec));
        return *list.back();
    }
    template <class Rec, class Part>
    void Unlink(std::vector<std::unique_ptr<Rec>>& list, Part* part) {
        Rec* rec = part->rec;
        part->rec = nullptr;
        part->world = nullptr;
        auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == rec; });
        if (it != list.end()) list.erase(it);
    }

    // ----- bodies and poses (PhysicsBodies.cpp)
    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c);
    void AddBody(Rigidbody* rb);
    void RemoveBody(Rigidbody* rb, bool keepState);
    void SaveVelocity(BodyRec& b);
    void DetachBody(BodyRec& b);
    void RemoveUnit(ColliderRec& r);
    void UnitWorldPose(const ColliderRec& r, Vector3& p, Quaternion& q) const;
    void SyncPoses();
    void SyncUnitPoses(bool attachedOnly);
    void ApplyForces(float dt);
    void WriteBack();

    // ----- structure sync (PhysicsStructure.cpp) and shapes (PhysicsShapes.cpp)
    Role RoleOf(const ColliderRec& r) const;
    void MarkReadd(ColliderRec& r);
    BodyRec* FindOwner(const Collider& c) const;
    void AssignOwners();
    btTransform LocalPose(const ColliderRec& r) const;
    void PollCollider(ColliderRec& r);
    void PollBody(BodyRec& b);
    void ApplyFactors(BodyRec& b);
    void BuildShape(ColliderRec& r);
    void BuildMesh(ColliderRec& r);
    void BuildBody(BodyRec& b);
    void BuildUnit(ColliderRec& r);
    void SyncStructure();

    // ----- joints (PhysicsJoints.cpp)
    void AddJoint(FixedJoint* j);
    void RemoveJoint(FixedJoint* j);
    void RemoveConstraint(JointRec& j);
    void SyncJoints();

    // ----- overlap-only trigger pairs (PhysicsTriggers.cpp)
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info);
    // False when a shape of the pair has no overlap test here (the pair takes the contact path).
    bool TriggerOverlaps(const btCollisionObject* o0, const btCollisionObject* o1);

    // ----- contacts and dispatch (PhysicsContacts.cpp)
    ColliderRec* ColliderOf(const btCollisionObject* o, int index) const;
    void GatherContacts();
    void Diff();
    void Dispatch();
    void DeliverSide(ContactEvent phase, const ContactRec& c, bool sideA);
    template <class Valid>
    void DeliverTo(ObjectId targetId, ContactEvent phase, const ContactRec& c, bool sideA, Valid& valid,
                   Collider*& self, Collider*& other);
    Connection Subscribe(GameObject* target, ContactEvent event, ObjectId owner,
                         std::function<void(Collider*)> onTrigger, std::function<void(const Collision&)> onCollision);
    // Ends a stream from inside (its owner is gone): it is released at the next sweep.
    void EndStream(Stream& s);
    void Sweep();

    // ----- queries (PhysicsQueries.cpp)
    struct RayCallback;
    struct RayWalk;
    void CastRay(RayCallback& cb);
    bool Accept(const ColliderRec& r, uint32_t mask, bool triggers) const {
        return (mask & (1u << r.layer)) != 0 && (triggers || !r.trigger);
    }
    RaycastHit MakeHit(const ColliderRec& rec, const btVector3& from, const btVector3& to, float fraction,
                       const btVector3& normal, float length) const;
    bool PrepareRay(const Vector3& origin, const Vector3& direction, float maxDistance, RayCallback& cb);
};

}  // namespace Platform
