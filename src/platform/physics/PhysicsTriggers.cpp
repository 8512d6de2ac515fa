// Overlap-only trigger pairs: a trigger reports only that something is inside it, so boxes and
// balls meeting a trigger are tested for overlap alone, during the step's pass over the pairs,
// and no contact points are made for them. Other shapes keep the contact path.
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/SphereBoxContact.h"

namespace Platform {

using namespace PhysicsDetail;

namespace {

// Separating axes of two boxes (their faces' normals and the nine cross products of their edges),
// with a little slack against parallel edges.
bool BoxesOverlap(const btTransform& ta, const btVector3& ha, const btTransform& tb, const btVector3& hb) {
    const btMatrix3x3& A = ta.getBasis();
    const btMatrix3x3& B = tb.getBasis();
    // With the offset turned into a's frame, a's axes become the unit axes: t[i] is the centre
    // distance along a's normal i, and R[i][j] the cosine between a's axis i and b's axis j.
    const btVector3 t = A.transpose() * (tb.getOrigin() - ta.getOrigin());
    float R[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = A.getColumn(i).dot(B.getColumn(j));
            // Without the slack, aligned boxes would fail the edge tests: for i = j = 0 both the
            // reach and the distance are 0, and 0 >= 0 reads as separated.
            absR[i][j] = std::fabs(R[i][j]) + 1e-6f;
        }
    for (int i = 0; i < 3; ++i) {
        const float rb = hb[0] * absR[i][0] + hb[1] * absR[i][1] + hb[2] * absR[i][2];
        // One separating axis is enough to stop. Aligned boxes with half extents of 1 reach about
        // 2.000003 together, so centres 2.1 apart along x end here and 1.9 apart go on.
        if (std::fabs(t[i]) >= ha[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ha[0] * absR[0][j] + ha[1] * absR[1][j] + ha[2] * absR[2][j];
        const float d = t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j];
        if (std::fabs(d) >= ra + hb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            // The axis is a's edge i crossed with b's edge j. It is perpendicular to both edges,
            // so each box reaches along it only by its other two extents.
            const float ra = ha[i1] * absR[i2][j] + ha[i2] * absR[i1][j];
            const float rb = hb[j1] * absR[i][j2] + hb[j2] * absR[i][j1];
            const float d = t[i2] * R[i1][j] - t[i1] * R[i2][j];
            if (std::fabs(d) >= ra + rb) return false;
        }
    }
    return true;
}

// Borrows the record and the shape for the length of one pair test. An entry means something only
// below the count that PiecesOf returns.
struct Piece {
    const ColliderRec* rec;
    const btCollisionShape* shape;
    btTransform pose;
};

// Overlap casts whatever is not a sphere to a box, so a type let through here needs a branch there
// too.
bool Tested(const btCollisionShape* s) {
    const int type = s->getShapeType();
    return type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE;
}

// The colliders a collision object stands for, each with its shape's world pose. False when one
// of them is a shape without an overlap test here.
bool PiecesOf(const btCollisionObject* o, Piece* out, size_t capacity, size_t& count) {
    // A false return can leave some entries already filled, so the caller must drop the whole
    // list.
    count = 0;
    const auto* u = static_cast<const Unit*>(o->getUserPointer());
    if (!u) return false;
    if (u->unitKind == UnitKind::Collider) {
        const auto& r = static_cast<const ColliderRec&>(*u);
        if (!Tested(o->getCollisionShape())) return false;
        out[count++] = Piece{&r, o->getCollisionShape(), o->getWorldTransform()};
        return true;
    }
    const auto& b = static_cast<const BodyRec&>(*u);
    // A body with more colliders than fit is refused whole, not cut short: with room for 8, a
    // ninth sends the pair down the contact path.
    if (b.solids.size() > capacity) return false;
    for (size_t i = 0; i < b.solids.size(); ++i) {
        const btCollisionShape* s = b.solids[i]->shape.get();
        if (!Tested(s)) return false;
        // Child i of the compound has to belong to solids[i]; if the two orders differed, shapes
        // would be tested at each other's poses.
        const btTransform pose = b.compoundShape ? o->getWorldTransform() * b.compound->getChildTransform(static_cast<int>(i))
                                                 : o->getWorldTransform();
        out[count++] = Piece{b.solids[i], s, pose};
    }
    return true;
}

bool Overlap(const Piece& a, const Piece& b) {
    const bool sphereA = a.shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE;
    const bool sphereB = b.shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE;
    if (sphereA && sphereB) {
        const float r = static_cast<const btSphereShape*>(a.shape)->getRadius() +
                        static_cast<const btSphereShape*>(b.shape)->getRadius();
        // Squared lengths spare the root, and balls that just touch do not count: radii 1 and 0.5
        // at distance 1.5 compare 2.25 < 2.25.
        return (a.pose.getOrigin() - b.pose.getOrigin()).length2() < r * r;
    }
    if (sphereA || sphereB) {
        const Piece& ball = sphereA ? a : b;
        const Piece& box = sphereA ? b : a;
        const auto* boxShape = static_cast<const btBoxShape*>(box.shape);
        // In the box's own frame the box is centred and axis-aligned, so its rotation needs no
        // further handling.
        const btVector3 c = box.pose.invXform(ball.pose.getOrigin());
        return SphereBoxClosest(FromBt(c), static_cast<const btSphereShape*>(ball.shape)->getRadius(),
                                FromBt(boxShape->getHalfExtentsWithMargin()), boxShape->getMargin())
                   .distance < 0;
    }
    return BoxesOverlap(a.pose, static_cast<const btBoxShape*>(a.shape)->getHalfExtentsWithMargin(), b.pose,
                        static_cast<const btBoxShape*>(b.shape)->getHalfExtentsWithMargin());
}

}  // namespace

void PhysicsWorld::Impl::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
    const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (o0->hasContactResponse() && o1->hasContactResponse()) {
        btCollisionDispatcher::defaultNearCallback(pair, d, info);
        return;
    }
    // The default callback makes this check itself; a pair handled here bypasses it, so it is
    // repeated.
    if (!d.needsCollision(o0, o1)) return;
    auto* self = static_cast<Impl*>(static_cast<Dispatcher&>(d).world);
    // True means the pair was dealt with, even when nothing overlapped; only false hands it to the
    // contact path.
    if (!self->TriggerOverlaps(o0, o1)) btCollisionDispatcher::defaultNearCallback(pair, d, info);
}

bool PhysicsWorld::Impl::TriggerOverlaps(const btCollisionObject* o0, const btCollisionObject* o1) {
    constexpr size_t MaxPieces = 8;
    Piece p0[MaxPieces], p1[MaxPieces];
    size_t n0 = 0, n1 = 0;
    // Both lists are complete before anything is recorded, so a pair that falls back leaves no
    // overlap behind to be reported twice.
    if (!PiecesOf(o0, p0, MaxPieces, n0) || !PiecesOf(o1, p1, MaxPieces, n1)) return false;
    for (size_t i = 0; i < n0; ++i)
        for (size_t j = 0; j < n1; ++j) {
            const ColliderRec* c0 = p0[i].rec;
            const ColliderRec* c1 = p1[j].rec;
            // Filtering is per collider, since a body can mix layers, and two solid pieces are
            // passed over.
            if (c0 == c1 || !(c0->trigger || c1->trigger) || !rules.Collide(*c0, *c1)) continue;
            if (!Overlap(p0[i], p1[j])) continue;
            if (c1->order < c0->order) std::swap(c0, c1);
            ContactRec c;
            // After the swap the lower order fills the high half, so orders 3 and 7 give (3 << 32)
            // | 7 whichever object came first.
            c.key = (uint64_t(c0->order) << 32) | c1->order;
            c.a = c0->id;
            c.b = c1->id;
            c.epochA = c0->epoch;
            c.epochB = c1->epoch;
            c.bodyA = c0->owner ? c0->owner->id : ObjectId{};
            c.bodyB = c1->owner ? c1->owner->id : ObjectId{};
            // Midway between the two centres, so it may lie outside the shapes; the swap above
            // does not affect it. Normal, separation and velocities stay zero.
            c.point = FromBt((p0[i].pose.getOrigin() + p1[j].pose.getOrigin()) * 0.5f);
            c.trigger = true;
            // Records pile up over all pairs of a step; FixedStep empties the list just before
            // stepping and gathers it afterwards.
            triggerOverlaps.push_back(c);
        }
    return true;
}

}  // namespace Platform
