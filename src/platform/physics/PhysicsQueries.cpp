// Queries: ray casts and sphere overlaps against layer masks.
#include "platform/physics/PhysicsWorldImpl.h"

namespace Platform {

using namespace PhysicsDetail;

namespace {

// Exact ray tests against a box (in its frame, by slabs) and a ball: the ground rays of every car,
// every step, meet boxes almost only, and the general convex cast costs several times these. A
// ray that starts inside the shape is left to the general cast, which has its own answer there.
// Fraction along from..to and the world normal; false when missed or undecided here.
enum class RayAnswer { Miss, Hit, Undecided };

RayAnswer RayBox(const btTransform& t, const btVector3& half, const btVector3& from, const btVector3& to, float& fraction,
                 btVector3& normal) {
    const btVector3 o = t.invXform(from);
    const btVector3 d = t.getBasis().transpose() * (to - from);
    float enter = -1e30f, exit = 1e30f;
    int axis = -1;
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(o[i]) > half[i]) inside = false;
        if (d[i] == 0) {
            if (std::fabs(o[i]) > half[i]) return RayAnswer::Miss;
            continue;
        }
        const float inv = 1.0f / d[i];
        float t0 = (-half[i] - o[i]) * inv, t1 = (half[i] - o[i]) * inv;
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > enter) {
            enter = t0;
            axis = i;
        }
        exit = std::min(exit, t1);
    }
    if (inside) return RayAnswer::Undecided;
    if (axis < 0 || enter > exit || enter < 0 || enter > 1) return RayAnswer::Miss;
    btVector3 n(0, 0, 0);
    n[axis] = d[axis] > 0 ? -1.0f : 1.0f;
    fraction = enter;
    normal = t.getBasis() * n;
    return RayAnswer::Hit;
}

RayAnswer RaySphere(const btVector3& center, float radius, const btVector3& from, const btVector3& to, float& fraction,
                    btVector3& normal) {
    const btVector3 o = from - center;
    const btVector3 d = to - from;
    const float c = o.dot(o) - radius * radius;
    if (c <= 0) return RayAnswer::Undecided;
    const float a = d.dot(d), b = o.dot(d);
    if (a <= 0 || b >= 0) return RayAnswer::Miss;  // standing still, or heading away
    const float disc = b * b - a * c;
    if (disc < 0) return RayAnswer::Miss;
    const float t = (-b - std::sqrt(disc)) / a;
    if (t < 0 || t > 1) return RayAnswer::Miss;
    fraction = t;
    normal = (o + d * t).normalized();
    return RayAnswer::Hit;
}

}  // namespace


struct PhysicsWorld::Impl::RayCallback final : btCollisionWorld::RayResultCallback {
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

// The broadphase walk of one ray: the candidates in the order the tree gives them, the exact test
// where there is one, the general cast otherwise.
struct PhysicsWorld::Impl::RayWalk final : btBroadphaseRayCallback {
    RayCallback& cb;
    btTransform fromT, toT;

    explicit RayWalk(RayCallback& c) : cb(c) {
        fromT.setIdentity();
        fromT.setOrigin(c.from);
        toT.setIdentity();
        toT.setOrigin(c.to);
        const btVector3 dir = (c.to - c.from).normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0 ? 1u : 0u;
        }
        m_lambda_max = dir.dot(c.to - c.from);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (cb.m_closestHitFraction == 0) return false;
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!cb.needsCollision(o->getBroadphaseHandle())) return true;
        const btCollisionShape* shape = o->getCollisionShape();
        const btTransform& t = o->getWorldTransform();
        float fraction = 1;
        btVector3 normal;
        RayAnswer answer = RayAnswer::Undecided;
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE)
            answer = RayBox(t, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), cb.from, cb.to, fraction,
                            normal);
        else if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE)
            answer = RaySphere(t.getOrigin(), static_cast<const btSphereShape*>(shape)->getRadius(), cb.from, cb.to,
                               fraction, normal);
        if (answer == RayAnswer::Undecided) {
            btCollisionWorld::rayTestSingle(fromT, toT, o, shape, t, cb);
        } else if (answer == RayAnswer::Hit && fraction < cb.m_closestHitFraction) {
            btCollisionWorld::LocalRayResult r(o, nullptr, normal, fraction);
            cb.addSingleResult(r, true);
        }
        return true;
    }
};

namespace {

// The tree walk of the broadphase's own ray test, taking the same boxes in the same order (depth
// first, the second child first; the moving objects' tree, then the standing ones'), each with
// the same test. The ground rays are short and near to upright, and most boxes of the trees lie
// clear of the ray's own bounds; a box that does so by more than the rounding of that test is
// refused by a few comparisons before it, which it would refuse too. So the objects handed on,
// and their order, are the broadphase's own.
void WalkRayTree(const btDbvtNode* root, btBroadphaseRayCallback& walk, const btVector3& from, const btVector3& lo,
                 const btVector3& hi, std::vector<const btDbvtNode*>& stack) {
    if (!root) return;
    // A node is tested before it is stacked, not after: the same nodes pass in the same order,
    // and the many that fail never go on the stack.
    auto passes = [&](const btDbvtNode* node) {
        const btVector3& mi = node->volume.Mins();
        const btVector3& mx = node->volume.Maxs();
        if (mi.x() > hi.x() || mi.y() > hi.y() || mi.z() > hi.z() || mx.x() < lo.x() || mx.y() < lo.y() ||
            mx.z() < lo.z())
            return false;
        const btVector3 bounds[2] = {mi, mx};
        btScalar tmin = 1.f;
        return btRayAabb2(from, walk.m_rayDirectionInverse, walk.m_signs, bounds, tmin, 0.f, walk.m_lambda_max);
    };
    if (!passes(root)) return;
    stack.clear();
    stack.push_back(root);
    while (!stack.empty()) {
        const btDbvtNode* node = stack.back();
        stack.pop_back();
        if (node->isinternal()) {
            if (passes(node->childs[0])) stack.push_back(node->childs[0]);
            if (passes(node->childs[1])) stack.push_back(node->childs[1]);
        } else {
            walk.process(static_cast<const btBroadphaseProxy*>(node->data));
        }
    }
}

}  // namespace

void PhysicsWorld::Impl::CastRay(RayCallback& cb) {
    if (!options.exactRays) {
        world->rayTest(cb.from, cb.to, cb);
        return;
    }
    RayWalk walk(cb);
    // The ray's bounds, widened by far more than the rounding of the box test over these
    // distances (a few parts in ten million of them).
    btVector3 lo = cb.from, hi = cb.from;
    lo.setMin(cb.to);
    hi.setMax(cb.to);
    const btScalar reach = std::max({std::fabs(lo.x()), std::fabs(lo.y()), std::fabs(lo.z()), std::fabs(hi.x()),
                                     std::fabs(hi.y()), std::fabs(hi.z())});
    const btScalar margin = 0.01f + 1e-5f * (reach + cb.length);
    lo -= btVector3(margin, margin, margin);
    hi += btVector3(margin, margin, margin);
    WalkRayTree(broadphase->m_sets[0].m_root, walk, cb.from, lo, hi, rayStack);
    WalkRayTree(broadphase->m_sets[1].m_root, walk, cb.from, lo, hi, rayStack);
}

RaycastHit PhysicsWorld::Impl::MakeHit(const ColliderRec& rec, const btVector3& from, const btVector3& to, float fraction,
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

bool PhysicsWorld::Impl::PrepareRay(const Vector3& origin, const Vector3& direction, float maxDistance, RayCallback& cb) {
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

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask mask,
                           RaycastHit* hit, bool hitTriggers) {
    Impl::RayCallback cb;
    cb.mask = mask.value;
    cb.triggers = hitTriggers;
    if (!impl->PrepareRay(origin, direction, maxDistance, cb)) return false;
    impl->CastRay(cb);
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
    impl->CastRay(cb);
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

}  // namespace Platform
