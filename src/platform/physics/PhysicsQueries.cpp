// Queries: ray casts and sphere overlaps against layer masks.
#include "platform/physics/PhysicsWorldImpl.h"

namespace Platform {

using namespace PhysicsDetail;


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

}  // namespace Platform
