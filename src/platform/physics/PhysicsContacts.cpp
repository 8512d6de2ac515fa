// Contacts and dispatch: which pairs may touch, the touching pairs of a step, what started and
// ended, and the delivery to hooks and contact streams.
#include <algorithm>
#include <iterator>

#include "platform/core/GameObject.h"
#include "platform/physics/IContactListener.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace Platform {
namespace PhysicsDetail {
namespace {

// A collider with no owning body counts as Static. One with an owner takes its mobility from that
// body, so a body itself is only ever Kinematic or Dynamic here.
Mobility MobilityOf(const Unit& u) {
    if (u.unitKind == UnitKind::Body) return static_cast<const BodyRec&>(u).kinematic ? Mobility::Kinematic : Mobility::Dynamic;
    const auto& r = static_cast<const ColliderRec&>(u);
    if (!r.owner) return Mobility::Static;
    return r.owner->kinematic ? Mobility::Kinematic : Mobility::Dynamic;
}

// Null for a collider that belongs to no body. UnitsCollide has to test for null before it
// compares two results, or two standing colliders would look like parts of one body.
const BodyRec* BodyOf(const Unit& u) {
    if (u.unitKind == UnitKind::Body) return &static_cast<const BodyRec&>(u);
    return static_cast<const ColliderRec&>(u).owner;
}

// The colliders a collision object stands for.
void CollidersOf(const Unit& u, ColliderRec* const*& first, size_t& count, const ColliderRec*& single) {
    // A body hands out its array of colliders, a lone collider comes back through single with
    // first left null. The caller picks between them by testing first, and a body without solids
    // gives a count of 0, which pairs with nothing.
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

}  // namespace

// The coarse answer for two whole collision objects: true as soon as one collider of each may
// touch under the rules. A compound body can therefore pass while some of its parts must not
// touch, which is why ChildShapesCollide and GatherContacts ask the rules again per collider.
bool UnitsCollide(const Rules& rules, const Unit& u0, const Unit& u1) {
    const BodyRec* b0 = BodyOf(u0);
    const BodyRec* b1 = BodyOf(u1);
    if (b0 && b0 == b1) return false;
    bool trigger0 = u0.unitKind == UnitKind::Collider && static_cast<const ColliderRec&>(u0).trigger;
    bool trigger1 = u1.unitKind == UnitKind::Collider && static_cast<const ColliderRec&>(u1).trigger;
    Mobility m0 = MobilityOf(u0), m1 = MobilityOf(u1);
    // With a trigger involved, one side that can move is enough, so a kinematic body still meets a
    // standing trigger. Two solids need at least one dynamic side: kinematic against kinematic or
    // static is refused.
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

// The parts of a compound body with frictions of their own: Bullet combines the objects'.
bool CombinePartFrictions(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                          const btCollisionObjectWrapper* w1, int, int) {
    // The wrapper's shape is the part in contact, while its collision object is the whole body.
    // Friction is read from the part's record, with the object's value as the fallback for a shape
    // that carries no record.
    auto part = [](const btCollisionObjectWrapper* w) {
        const btCollisionShape* s = w->getCollisionShape();
        const auto* r = s ? static_cast<const ColliderRec*>(s->getUserPointer()) : nullptr;
        return r ? r->friction : w->getCollisionObject()->getFriction();
    };
    // The product of both sides, so parts of 0.5 and 0.4 give 0.2.
    cp.m_combinedFriction = part(w0) * part(w1);
    return true;
}

// Filters single parts once their objects have passed the coarse test. A shape without a record
// has nothing to be judged by and is let through.
bool ChildShapesCollide(const btCollisionShape* s0, const btCollisionShape* s1) {
    const auto* a = s0 ? static_cast<const ColliderRec*>(s0->getUserPointer()) : nullptr;
    const auto* b = s1 ? static_cast<const ColliderRec*>(s1->getUserPointer()) : nullptr;
    if (!a || !b) return true;
    return a->rules->Collide(*a, *b);
}

// Proxies whose object or user pointer is missing are refused, so an object without a Unit behind
// it never pairs.
bool OverlapFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    const auto* u0 = o0 ? static_cast<const Unit*>(o0->getUserPointer()) : nullptr;
    const auto* u1 = o1 ? static_cast<const Unit*>(o1->getUserPointer()) : nullptr;
    return u0 && u1 && UnitsCollide(*rules, *u0, *u1);
}

}  // namespace PhysicsDetail

using namespace PhysicsDetail;

// Turns a collision object and a Bullet child index into the collider it stands for. This relies
// on child i of a compound being solids[i]. The index counts for compounds only: with 3 solids, -1
// or 3 gives null, while a body without a compound answers only if it has exactly one solid.
ColliderRec* PhysicsWorld::Impl::ColliderOf(const btCollisionObject* o, int index) const {
    const auto* u = o ? static_cast<const Unit*>(o->getUserPointer()) : nullptr;
    if (!u) return nullptr;
    if (u->unitKind == UnitKind::Collider) return const_cast<ColliderRec*>(static_cast<const ColliderRec*>(u));
    const auto* b = static_cast<const BodyRec*>(u);
    if (!b->compoundShape) return b->solids.size() == 1 ? b->solids[0] : nullptr;
    return index >= 0 && index < static_cast<int>(b->solids.size()) ? b->solids[static_cast<size_t>(index)] : nullptr;
}

// Rebuilds current from Bullet's manifolds and the collected trigger overlaps, then leaves it
// sorted by key and trigger with one record per pair. Diff walks it as a sorted list and depends
// on both properties.
void PhysicsWorld::Impl::GatherContacts() {
    current.clear();
    const int n = dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        // The first point names the two colliders for the whole manifold; the later points only
        // decide which depth is reported.
        const btManifoldPoint& first = m->getContactPoint(0);
        ColliderRec* c0 = ColliderOf(m->getBody0(), first.m_index0);
        ColliderRec* c1 = ColliderOf(m->getBody1(), first.m_index1);
        if (!c0 || !c1 || c0 == c1 || !rules.Collide(*c0, *c1)) continue;
        bool trigger = c0->trigger || c1->trigger;
        // Distances are negative when shapes overlap, so the smallest is the deepest: for 0.01,
        // -0.03 and -0.01 the second point wins.
        int best = 0;
        for (int k = 1; k < points; ++k)
            if (m->getContactPoint(k).getDistance() < m->getContactPoint(best).getDistance()) best = k;
        const btManifoldPoint& p = m->getContactPoint(best);
        // A trigger needs real overlap, so a distance of exactly 0 does not count. Solids count as
        // touching anywhere below ContactOffset.
        if (trigger ? p.getDistance() >= 0 : p.getDistance() >= ContactOffset) continue;
        ContactRec c;
        btVector3 normal = p.m_normalWorldOnB;  // towards body 0
        // Bullet may list the two bodies either way round. Putting the lower order first gives a
        // pair the same key in every step, and the normal is flipped along with the swap so that
        // it still points towards a.
        if (c1->order < c0->order) {
            std::swap(c0, c1);
            normal = -normal;
        }
        // The lower order fills the upper half: orders 2 and 5 give 2 * 4294967296 + 5 =
        // 8589934597. Sorting by key thus sorts by the first collider, then by the second.
        c.key = (uint64_t(c0->order) << 32) | c1->order;
        c.a = c0->id;
        c.b = c1->id;
        // Ids and epochs are stored instead of pointers, because the record outlives this step in
        // previous and a collider may be switched off or destroyed by then.
        c.epochA = c0->epoch;
        c.epochB = c1->epoch;
        c.bodyA = c0->owner ? c0->owner->id : ObjectId{};
        c.bodyB = c1->owner ? c1->owner->id : ObjectId{};
        c.point = FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
        c.normal = FromBt(normal);
        c.separation = p.getDistance();
        // A collider without a body counts as standing still. DeliverTo subtracts these two values
        // to get the relative velocity.
        c.velA = c0->owner ? c0->owner->preVelocity : Vector3::zero();
        c.velB = c1->owner ? c1->owner->preVelocity : Vector3::zero();
        c.trigger = trigger;
        current.push_back(c);
    }
    // The overlaps join before the sort so that they share its order, and the list is emptied so
    // that each one counts for a single step.
    current.insert(current.end(), triggerOverlaps.begin(), triggerOverlaps.end());
    triggerOverlaps.clear();
    // Within one key and trigger flag the smallest separation comes first. The removal of
    // duplicates below keeps the first of each run, so this order is what makes it keep the
    // deepest.
    std::sort(current.begin(), current.end(), [](const ContactRec& x, const ContactRec& y) {
        if (x.key != y.key) return x.key < y.key;
        if (x.trigger != y.trigger) return x.trigger < y.trigger;
        if (x.separation != y.separation) return x.separation < y.separation;
        // Two manifolds of one pair at the same depth: their points decide, not the order the
        // standard library's sort happens to leave equals in (it differs between platforms).
        const float px[] = {x.point.x, x.point.y, x.point.z, x.normal.x, x.normal.y, x.normal.z};
        const float py[] = {y.point.x, y.point.y, y.point.z, y.normal.x, y.normal.y, y.normal.z};
        return std::lexicographical_compare(std::begin(px), std::end(px), std::begin(py), std::end(py));
    });
    // Several manifolds may join the same two colliders (mesh parts): keep the deepest.
    current.erase(std::unique(current.begin(), current.end(),
                              [](const ContactRec& x, const ContactRec& y) {
                                  // Separation and points must stay out of this test. Otherwise a
                                  // pair with two manifolds would stay in the list twice and Diff
                                  // could report it twice.
                                  return x.key == y.key && x.trigger == y.trigger;
                              }),
                  current.end());
}

// Walks the two sorted lists side by side: a pair only in previous has ended, one only in current
// has started, one in both is silent. With keys 3 and 7 before and 7 and 9 now, 3 exits and 9
// enters.
void PhysicsWorld::Impl::Diff() {
    events.clear();
    // Must agree with the leading part of the sort in GatherContacts, or the walk would take a
    // lasting pair for an exit and an enter.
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
        // The tests for a finished list come before the comparisons, so neither index is read past
        // its end.
        if (j == current.size() || (i < previous.size() && less(previous[i], current[j]))) {
            exit(previous[i++]);
        } else if (i == previous.size() || less(current[j], previous[i])) {
            enter(current[j++]);
        } else {
            // The same two colliders, but one has a new epoch since the last step. The old contact
            // is closed and a new one opened; exit checks the old epochs, so it stays silent when
            // they no longer hold.
            if (previous[i].epochA != current[j].epochA || previous[i].epochB != current[j].epochB) {
                exit(previous[i]);
                enter(current[j]);
            }
            ++i;
            ++j;
        }
    }
    // This step's pairs become the next step's previous. The older list lands in current, where
    // GatherContacts clears it and reuses its room.
    std::swap(previous, current);
}

// Goes through the whole event list once per phase, so every trigger exit of the step is delivered
// before the first trigger enter, and collisions follow. Within a phase the events keep the key
// order from Diff.
void PhysicsWorld::Impl::Dispatch() {
    if (!events.empty()) {
        // While this is set Sweep does nothing, so a callback that ends a stream cannot have it
        // erased under the loop in DeliverTo.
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
    // Also runs on steps without events. Even when nobody asked for a sweep, the 50th call since
    // the last one makes it, which finds streams whose target or owner vanished without closing
    // them.
    if (sweepNeeded || ++stepsSinceSweep >= 50) Sweep();
}

// Delivers one side of a pair: to the collider's object, then to its body's object. Every
// call re-checks the pair, since a callback may switch colliders off or destroy objects.
void PhysicsWorld::Impl::DeliverSide(ContactEvent phase, const ContactRec& c, bool sideA) {
    // An enter needs both colliders to be in the epoch it was recorded with. An exit only needs
    // both to still exist, so it arrives even if an earlier callback switched one off.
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
    // Targets are held as ids because the first delivery may destroy the second target. The second
    // slot stays empty when the body sits on the collider's own object, which would otherwise be
    // told twice.
    ObjectId targets[2] = {self->GetGameObject()->Id(), ObjectId{}};
    if (Rigidbody* rb = ResolveBody(sideA ? c.bodyA : c.bodyB); rb && rb->GetGameObject() != self->GetGameObject())
        targets[1] = rb->GetGameObject()->Id();
    for (ObjectId target : targets) {
        if (target.IsNone()) continue;
        DeliverTo(target, phase, c, sideA, valid, self, other);
    }
}

template <class Valid>
void PhysicsWorld::Impl::DeliverTo(ObjectId targetId, ContactEvent phase, const ContactRec& c, bool sideA, Valid& valid,
                                   Collider*& self, Collider*& other) {
    // Running valid also refreshes self and other, which are references into DeliverSide, so the
    // callback made right after this check gets pointers resolved just now.
    auto targetLive = [&]() -> GameObject* {
        if (!valid()) return nullptr;
        GameObject* go = ResolveObject(targetId);
        return go && go->IsActiveInHierarchy() ? go : nullptr;
    };
    auto collision = [&] {
        Collision col;
        col.collider = other;
        col.gameObject = other->GetGameObject();
        col.transform = other->GetTransform();
        col.rigidbody = ResolveBody(sideA ? c.bodyB : c.bodyA);
        // The other side's velocity minus our own: with velA 3 and velB 1 along x, side A sees -2
        // and side B sees 2.
        col.relativeVelocity = sideA ? c.velB - c.velA : c.velA - c.velB;
        if (phase == ContactEvent::CollisionEnter) {
            col.contactCount = 1;
            col.contact.point = c.point;
            // The stored normal points towards a, so side B gets it reversed and each listener
            // sees a normal pointing towards itself.
            col.contact.normal = sideA ? c.normal : -c.normal;
            col.contact.separation = c.separation;
            col.contact.thisCollider = self;
            col.contact.otherCollider = other;
        }
        return col;
    };
    // Hooks of the object's components, enabled or not.
    for (size_t i = 0;; ++i) {
        // The object and its component count are looked up again on each round, since the previous
        // hook may have destroyed the object or changed its components.
        GameObject* go = targetLive();
        if (!go || i >= go->Components().size()) break;
        Component* comp = go->Components()[i].get();
        if (comp->IsDestroying()) continue;
        auto* listener = MemoCast<IContactListener>(comp);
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
        Stream& s = *streams.Get(list[i]);  // listed streams stay in the map until swept
        if (!s.alive || !(s.target == targetId)) continue;
        // Every stream that gets this far has the same target, so once it is gone or inactive the
        // rest of the list has nothing to deliver.
        if (!targetLive()) return;
        if (!OwnerAlive(s.owner)) {
            EndStream(s);
            continue;
        }
        if (s.onTrigger) s.onTrigger(other);
        else if (s.onCollision) s.onCollision(collision());
    }
}

// ----- streams

Connection PhysicsWorld::Impl::Subscribe(GameObject* target, ContactEvent event, ObjectId owner,
                                         std::function<void(Collider*)> onTrigger,
                                         std::function<void(const Collision&)> onCollision) {
    if (!engine || !target || target->IsDestroying() || (!onTrigger && !onCollision)) return {};
    if (!OwnerAlive(owner)) return {};
    // Clears out ended streams before a new one is added. It waits during dispatch, when DeliverTo
    // may be walking these lists.
    if (sweepNeeded && !dispatching) Sweep();
    SlotId id = streams.Insert();
    Stream& s = *streams.Get(id);
    s.onTrigger = std::move(onTrigger);
    s.onCollision = std::move(onCollision);
    s.target = target->Id();
    s.owner = owner;
    s.event = event;
    s.alive = true;
    // The key carries the slot, generation above and index below: generation 3 and index 7 give
    // 12884901895. Disconnected takes it apart the same way.
    s.connection = engine->Connections().Open(self, (static_cast<uint64_t>(id.generation) << 32) | id.index, owner);
    subscribers[static_cast<size_t>(event)].push_back(id);
    // A stream goes with its target.
    target->Bind(s.connection, EndOn::Destroy);
    return s.connection;
}

// Only marks the stream; Sweep frees the slot. The alive flag drops before Close, so if closing
// leads back into Disconnected, that call finds nothing left to do.
void PhysicsWorld::Impl::EndStream(Stream& s) {
    if (!s.alive) return;
    s.alive = false;  // released at the next sweep: it may be the one running
    sweepNeeded = true;
    if (engine) engine->Connections().Close(s.connection);
}

void PhysicsWorld::Impl::Sweep() {
    if (dispatching) return;
    sweepNeeded = false;
    stepsSinceSweep = 0;
    for (auto& list : subscribers) {
        // Survivors move down to position w within the same list, which keeps them in subscription
        // order, the order DeliverTo promises.
        size_t w = 0;
        for (SlotId id : list) {
            Stream& s = *streams.Get(id);
            // Ending the stream clears its alive flag, so the lines below erase it in this same
            // pass.
            if (s.alive && (!Resolve(s.target) || !OwnerAlive(s.owner))) EndStream(s);  // the object is gone
            if (s.alive) list[w++] = id;
            else streams.Erase(id);
        }
        list.resize(w);
    }
}

// ----- PhysicsWorld: contact streams

Connection PhysicsWorld::SubscribeTrigger(GameObject* target, ContactEvent event, Callback<Collider*> fn) {
    // A collision phase is refused with an empty connection, because the list for that phase would
    // hand this callback no Collision to work with.
    if (event != ContactEvent::TriggerEnter && event != ContactEvent::TriggerExit) return {};
    return impl->Subscribe(target, event, fn.owner, std::move(fn.fn), nullptr);
}

Connection PhysicsWorld::SubscribeCollision(GameObject* target, ContactEvent event, Callback<const Collision&> fn) {
    if (event != ContactEvent::CollisionEnter && event != ContactEvent::CollisionExit) return {};
    return impl->Subscribe(target, event, fn.owner, nullptr, std::move(fn.fn));
}

// The connection's own way of ending a stream: the low 32 bits of the key are the index, the high
// 32 the generation. Unlike EndStream it does not call Close.
void PhysicsWorld::Disconnected(uint64_t key) {
    Stream* s = impl->streams.Get(SlotId{static_cast<uint32_t>(key), static_cast<uint32_t>(key >> 32)});
    if (!s || !s->alive) return;
    s->alive = false;  // released at the next sweep: it may be the one running
    impl->sweepNeeded = true;
}

}  // namespace Platform
