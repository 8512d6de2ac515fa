// The physics world: its Bullet world, the fixed step in order, rebuilding in hierarchy order, and
// the layer and pair rules. The parts: PhysicsStructure.cpp and PhysicsShapes.cpp (structure
// sync), PhysicsBodies.cpp (bodies and poses), PhysicsJoints.cpp, PhysicsContacts.cpp (contacts
// and dispatch), PhysicsQueries.cpp.
#include <algorithm>
#include <string>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace Platform {

using namespace PhysicsDetail;

namespace {
PhysicsWorld* cachedWorld = nullptr;

// Bullet's heap is the physics heap, which reuses what was freed and asks the C++ allocator for
// the rest, so that allocation counts (benchmarks, lastspot_allocs) see what it takes anew.
void* BulletAlloc(size_t size) { return PhysicsHeap::Allocate(size); }
void BulletFree(void* p) { PhysicsHeap::Free(p); }
void RouteBulletAllocations() {
    static const bool routed = [] {
        btAlignedAllocSetCustom(&BulletAlloc, &BulletFree);
        return true;
    }();
    (void)routed;
}
}  // namespace

PhysicsWorld::Impl::Impl() {
    filter.rules = &rules;
    gCompoundChildShapePairCallback = &ChildShapesCollide;
    gCompoundCompoundChildShapePairCallback = &ChildShapesCollide;
    gContactAddedCallback = &CombinePartFrictions;
    for (auto& s : subscribers) s.reserve(128);
    streams.Reserve(256);
    previous.reserve(64);
    current.reserve(64);
    events.reserve(32);
    rayStack.reserve(128);
    CreateBulletWorld();
}

PhysicsWorld::Impl::~Impl() {
    TearDown(false);
    DestroyBulletWorld();
}

void PhysicsWorld::Impl::CreateBulletWorld() {
    // A level meets a few hundred pairs at most; Bullet's pools of 4096 contact manifolds and
    // pair routines were cleared byte by byte each time a level made its world (about 7M
    // instructions). Past the pools Bullet takes from the heap, with the same results.
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 1024;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    config = std::make_unique<btDefaultCollisionConfiguration>(info);
    dispatcher = std::make_unique<Dispatcher>(config.get());
    dispatcher->world = this;
    broadphase = std::make_unique<btDbvtBroadphase>();
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
    // Gravity and drag are applied to the velocities before each step, as game engines do.
    world->setGravity(btVector3(0, 0, 0));
    ApplyOptions();
}

void PhysicsWorld::Impl::ApplyOptions() {
    world->getSolverInfo().m_numIterations = options.solverIterations;
    // Bodies never sleep, so their bounds are refreshed every step either way; standing colliders
    // and triggers sleep, and without the forced refresh SyncUnitPoses refreshes theirs when they
    // move.
    world->setForceUpdateAllAabbs(options.refreshStandingBounds);
    UseDirectSphereBox(*dispatcher, *config, options.directSphereBox);
    dispatcher->setNearCallback(options.overlapOnlyTriggers ? &Impl::NearCallback
                                                            : &btCollisionDispatcher::defaultNearCallback);
}

void PhysicsWorld::Impl::DestroyBulletWorld() {
    world.reset();
    solver.reset();
    broadphase.reset();
    dispatcher.reset();
    config.reset();
}

Object* PhysicsWorld::Impl::Resolve(ObjectId id) const {
    if (id.IsNone()) return nullptr;
    if (engine) return engine->Objects().Resolve(id);
    ObjectTable* t = ObjectTable::CurrentOrNull();
    return t ? t->Resolve(id) : nullptr;
}

GameObject* PhysicsWorld::Impl::ResolveObject(ObjectId id) const { return static_cast<GameObject*>(Resolve(id)); }

void PhysicsWorld::Impl::TearDown(bool keepState) {
    while (!joints.empty()) RemoveJoint(joints.back()->joint);
    while (!bodies.empty()) RemoveBody(bodies.back()->rb, keepState);
    while (!colliders.empty()) RemoveCollider(colliders.back()->collider);
}

// ----- PhysicsWorld

PhysicsWorld::PhysicsWorld() : impl((RouteBulletAllocations(), std::make_unique<Impl>())) {
    impl->self = this;
    if (Engine::HasCurrent()) {
        impl->engine = &Engine::Current();
        // Objects enabled before the world existed join it now, in hierarchy order.
        ResetWorld();
    }
}

PhysicsWorld::~PhysicsWorld() {
    if (cachedWorld == this) cachedWorld = nullptr;
    // Handles of the streams read as ended from now on.
    if (impl->engine)
        impl->streams.ForEach([this](SlotId, Stream& s) {
            if (s.alive) impl->engine->Connections().Close(s.connection);
        });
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
    m.triggerOverlaps.clear();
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
                    if (auto* rb = MemoCast<Rigidbody>(c)) m.AddBody(rb);
                    else if (auto* col = MemoCast<Collider>(c)) m.AddCollider(col);
                    else if (auto* j = MemoCast<FixedJoint>(c)) m.AddJoint(j);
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

void PhysicsWorld::SetOptions(const PhysicsOptions& options) {
    PhysicsOptions o = options;
    o.solverIterations = std::clamp(o.solverIterations, 1, 100);
    if (o == impl->options) return;
    const bool pairsChange = o.directSphereBox != impl->options.directSphereBox ||
                             o.overlapOnlyTriggers != impl->options.overlapOnlyTriggers;
    if (!o.refreshStandingBounds && impl->options.refreshStandingBounds)
        for (auto& r : impl->colliders)
            if (r->inWorld && !r->owner) impl->world->updateSingleAabb(r->object.get());
    impl->options = o;
    impl->ApplyOptions();
    if (pairsChange) impl->allReadd = impl->structureDirty = true;
}

const PhysicsOptions& PhysicsWorld::GetOptions() const { return impl->options; }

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

}  // namespace Platform
