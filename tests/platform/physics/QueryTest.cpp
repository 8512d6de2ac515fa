/*
 * Checks ray casts, closest points and sphere overlaps against shapes placed by hand, so that the
 * expected numbers follow from positions and sizes. New shapes and switched-off ones show up in
 * queries at once, while a static shape whose transform has moved is seen in its new place after a
 * step. Several tests run a table of cases in one scene, with a trace that names the failing case.
 */
#include <algorithm>
#include <cmath>

#include "platform/support/PhysicsFixture.h"

#include "platform/physics/MeshCollider.h"

namespace {
using namespace PhysicsTesting;

class QueryTest : public PhysicsTest {};

TEST_F(QueryTest, RaycastHitsTheNearestColliderOfTheMaskAndSkipsTriggersUnlessAsked) {
    const int near = 8;
    GameObject* a = Box("A", Vector3(2, 0, 0));
    a->SetLayer(near);
    GameObject* zone = Box("Zone", Vector3(4, 0, 0));
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    GameObject* c = Box("C", Vector3(6, 0, 0));
    // C alone carries a body, so hit.rigidbody must name it for C and be null for A.
    Rigidbody* cBody = Body(c);
    cBody->isKinematic = true;
    const LayerMask all = LayerMask::Everything();
    const LayerMask notNear(~(1u << near));
    struct Case {
        const char* what;
        LayerMask mask;
        bool triggers;
        float maxDistance;
        GameObject* expected;
        float distance;
    };
    // The boxes are one unit wide, so the ray meets each one half a unit before its centre: A at 2
    // - 0.5 = 1.5, the zone at 3.5, C at 5.5. The trigger case also masks out A's layer, as A
    // would otherwise be the nearer hit.
    const Case cases[] = {
        {"nearest", all, false, 100, a, 1.5f},
        {"masked layer skipped", notNear, false, 100, c, 5.5f},
        {"trigger when asked", notNear, true, 100, zone, 3.5f},
        {"too short", all, false, 1.0f, nullptr, 0},
        {"only the near layer", LayerMask(1u << near), false, 100, a, 1.5f},
        {"nothing in the mask", LayerMask(1u << 20), true, 100, nullptr, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        RaycastHit hit;
        // The direction is three units long on purpose: distances must still come out in world
        // units, 1.5 for A and not 0.5.
        bool found = Physics::Raycast(Vector3(0, 0, 0), Vector3(3, 0, 0), k.maxDistance, k.mask, &hit, k.triggers);
        ASSERT_EQ(found, k.expected != nullptr);
        // After an expected miss there is no hit to read.
        if (!found) continue;
        EXPECT_EQ(hit.collider->GetGameObject(), k.expected);
        EXPECT_NEAR(hit.distance, k.distance, 1e-4f);
        EXPECT_NEAR(Vector3::Distance(hit.point, Vector3(k.distance, 0, 0)), 0, 1e-4f);
        EXPECT_NEAR(hit.normal.x, -1, 1e-4f);
        EXPECT_EQ(hit.rigidbody, k.expected == c ? cBody : nullptr);
    }
    std::vector<RaycastHit> hits;
    // With triggers included all three boxes are hit, and the list must run from near to far.
    EXPECT_EQ(Physics::RaycastAll(Vector3(0, 0, 0), Vector3(1, 0, 0), 100, all, hits, true), 3);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider->GetGameObject(), a);
    EXPECT_EQ(hits[1].collider->GetGameObject(), zone);
    EXPECT_EQ(hits[2].collider->GetGameObject(), c);
}

TEST_F(QueryTest, RaycastSeesMovedAndSwitchedOffColliders) {
    GameObject* a = Box("A", Vector3(0, -2, 0));
    Steps(1);
    EXPECT_TRUE(Physics::Raycast(Vector3::zero(), Vector3::down(), 10));
    // Switching a collider off or on counts at once, so no step stands between this and the next
    // ray.
    a->GetComponent<Collider>()->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::down(), 10));
    a->GetComponent<Collider>()->SetEnabled(true);
    a->GetTransform()->SetPosition(Vector3(5, -2, 0));
    Steps(1);  // static colliders follow their transforms at each step
    // Both places are tested: the old one must be empty as well as the new one filled.
    EXPECT_FALSE(Physics::Raycast(Vector3::zero(), Vector3::down(), 10));
    EXPECT_TRUE(Physics::Raycast(Vector3(5, 0, 0), Vector3::down(), 10));
}

// The exact ray tests against boxes and balls agree with the general cast (which stops within
// about a centimetre), give the face's own normal, and leave rays that start inside a shape to
// the general cast.
TEST_F(QueryTest, ExactRaysAgreeWithTheGeneralCast) {
    GameObject* box = Box("Box", Vector3(0, -1, 0), Vector3(4, 2, 4));
    box->GetTransform()->SetEulerAngles(Vector3(0, 30, 20));
    Ball("Ball", Vector3(6, 0, 0), 1.0f);
    // Turned by 45 degrees about x, the ramp has an edge on top. The ray at z = 0.01 lands just
    // beside it, where a blended normal would show.
    Box("Ramp", Vector3(-6, 0, 0), Vector3(2, 2, 2))->GetTransform()->SetEulerAngles(Vector3(45, 0, 0));
    struct Ray {
        const char* what;
        Vector3 origin, direction;
    };
    const Ray rays[] = {
        {"down onto the tilted box", {0.3f, 5, 0.2f}, {0, -1, 0}},
        {"sideways into the box", {-3.5f, -1, 0.1f}, {1, 0, 0}},
        {"slanting onto the ball", {3, 3, 1}, {1, -1, -0.3f}},
        {"onto the ball's top", {6, 5, 0}, {0, -1, 0}},
        {"onto the ramp's edge", {-6, 5, 0.01f}, {0, -1, 0}},
        {"from inside the box", {0, -1, 0}, {0, 1, 0}},
        {"past everything", {0, 5, 10}, {0, -1, 0}},
    };
    Steps(1);
    for (const Ray& r : rays) {
        SCOPED_TRACE(r.what);
        RaycastHit general, exact;
        // The same ray is cast twice and just this option differs, so a disagreement comes from
        // the ray test itself.
        world->SetOptions({.exactRays = false});
        const bool g = Physics::Raycast(r.origin, r.direction, 20, LayerMask::Everything(), &general);
        world->SetOptions({.exactRays = true});
        const bool e = Physics::Raycast(r.origin, r.direction, 20, LayerMask::Everything(), &exact);
        // Also covers the ray that starts inside the box: the table names no result for it, but
        // both ways must give the same one.
        ASSERT_EQ(g, e);
        if (!g) continue;
        EXPECT_EQ(general.collider, exact.collider);
        EXPECT_NEAR(general.distance, exact.distance, 0.02f);
        // The exact normal is the surface's own: radial on a ball, a face's on a box (the general
        // cast's is off by degrees, and blends two faces near an edge).
        const Transform* t = exact.transform;
        if (auto* ball = dynamic_cast<SphereCollider*>(exact.collider)) {
            // The ball is unscaled, so dividing by its radius gives a vector of length one.
            const Vector3 radial = (exact.point - t->GetPosition()) * (1.0f / ball->radius);
            EXPECT_NEAR((exact.normal - radial).Magnitude(), 0, 1e-4f);
        } else {
            // The largest part of the normal along one of the box's axes. A true face normal gives
            // 1; a blend halfway between two faces would give about 0.71.
            float face = 0;
            for (Vector3 axis : {t->Right(), t->Up(), t->Forward()})
                face = std::max(face, std::fabs(Vector3::Dot(exact.normal, axis)));
            EXPECT_NEAR(face, 1, 1e-5f);
        }
    }
}

TEST_F(QueryTest, MeshColliderIsHitAndHoldsBodies) {
    GameObject* floor = GameObject::Create("Floor");
    floor->GetTransform()->SetPosition(Vector3(0, -1, 0));
    auto* mesh = floor->AddComponent<MeshCollider>();
    // Four corners in the floor's own space, split into two triangles along the diagonal from
    // corner 0 to corner 2. The floor stands at y = -1, so the ray from y = 5 travels 6.
    mesh->SetMesh({{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}}, {0, 2, 1, 0, 3, 2});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(1, 5, 1), Vector3::down(), 20, LayerMask::Everything(), &hit));
    EXPECT_NEAR(hit.distance, 6, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
    EXPECT_EQ(hit.collider, mesh);

    GameObject* box = Box("Box", Vector3(0, 1, 0));
    Body(box);
    Steps(100);
    // The mesh lies at -1 and the box is half a unit from centre to bottom, hence -0.5.
    EXPECT_NEAR(box->GetTransform()->GetPosition().y, -0.5f, 0.03f);
}

TEST_F(QueryTest, ClosestPointIsOnTheSurfaceOrThePointItselfInside) {
    GameObject* boxGo = Box("Box", Vector3(1, 2, 3), Vector3(2, 1, 4));
    boxGo->GetTransform()->SetRotation(Quaternion::Euler(0, 90, 0));  // local z runs along world x
    auto* box = boxGo->GetComponent<BoxCollider>();
    // The centre is in local space: the box's middle goes from y = 2 to 2.5.
    box->center = Vector3(0, 0.5f, 0);
    GameObject* ballGo = Ball("Ball", Vector3(0, 0, 0), 0.5f);
    // The scale is uneven, and the ball stays round with the largest factor: 0.5 * 2 = 1. The
    // query from above shows it, since its answer is one unit up although y is scaled by 1.
    ballGo->GetTransform()->SetLocalScale(Vector3(2, 1, 1));  // radius 1
    auto* ball = ballGo->GetComponent<SphereCollider>();
    ball->center = Vector3(1, 0, 0);  // world (2, 0, 0)
    GameObject* capGo = GameObject::Create("Capsule");
    auto* cap = capGo->AddComponent<CapsuleCollider>();
    cap->radius = 0.5f;
    // The height includes the round ends: 3 / 2 - 0.5 leaves a segment reaching 1 to each side,
    // and the tips lie at 1.5.
    cap->height = 3;
    cap->direction = 0;

    struct Case {
        const Collider* collider;
        Vector3 query;
        Vector3 expected;
    };
    // Each box axis is clamped by itself. For (1, 10, 10), x already lies within -1 to 3 and stays
    // 1, y is cut to 2.5 + 0.5 = 3 and z to 3 + 1 = 4, which is a point on an edge.
    const Case cases[] = {
        // Box: half extents along world x 2, y 0.5, z 1 around (1, 2.5, 3).
        {box, Vector3(10, 2.5f, 3), Vector3(3, 2.5f, 3)},
        {box, Vector3(1, 10, 10), Vector3(1, 3, 4)},
        {box, Vector3(1.5f, 2.2f, 3.5f), Vector3(1.5f, 2.2f, 3.5f)},
        // Sphere of radius 1 around (2, 0, 0).
        {ball, Vector3(2, 5, 0), Vector3(2, 1, 0)},
        {ball, Vector3(-1, 0, 0), Vector3(1, 0, 0)},
        {ball, Vector3(2.3f, 0.2f, 0), Vector3(2.3f, 0.2f, 0)},
        // Capsule along x, segment from -1 to 1.
        {cap, Vector3(5, 0, 0), Vector3(1.5f, 0, 0)},
        {cap, Vector3(0.5f, 3, 0), Vector3(0.5f, 0.5f, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.collider->GetName() << " " << c.query.x << "," << c.query.y << ","
                                        << c.query.z);
        Vector3 p = c.collider->ClosestPoint(c.query);
        EXPECT_NEAR(Vector3::Distance(p, c.expected), 0, 1e-4f);
        // A case whose expected point equals its query lies inside the shape, where the near
        // comparison above would let a small rounding error pass.
        if (c.query == c.expected) {
            EXPECT_EQ(p, c.query);  // inside: exactly the point
        }
    }
}

TEST_F(QueryTest, OverlapSphereFindsTouchingCollidersOfTheMask) {
    GameObject* a = Box("A", Vector3(2, 0, 0));
    GameObject* b = Ball("B", Vector3(0, 0, 3));
    GameObject* zone = Box("Zone", Vector3(-2, 0, 0));
    zone->GetComponent<Collider>()->isTrigger = true;
    b->SetLayer(8);
    std::vector<Collider*> found;
    // A and the zone both come within 1.5 of the origin, so the radius of 1.6 touches both; the
    // zone is left out for being a trigger.
    Physics::OverlapSphere(Vector3::zero(), 1.6f, LayerMask::Everything(), found);
    EXPECT_EQ(found, std::vector<Collider*>{a->GetComponent<Collider>()});
    // The same vector is passed again without clearing. Three results, not four, show that a call
    // replaces what the list held.
    Physics::OverlapSphere(Vector3::zero(), 2.6f, LayerMask::Everything(), found, true);
    EXPECT_EQ(found.size(), 3u);
    Physics::OverlapSphere(Vector3::zero(), 2.6f, LayerMask(1u << 8), found, true);
    EXPECT_EQ(found, std::vector<Collider*>{b->GetComponent<Collider>()});
}

}  // namespace
