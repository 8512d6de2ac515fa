#pragma once
// A bare copy of a physics world, for measuring how far our step is from what the simulation
// itself costs: the same solid shapes at the same places, and only what a step needs. Bodies
// joined by fixed joints become one body of all their shapes; ball-box pairs take the direct
// test; static bounds are never refreshed; triggers are overlap-only (their bounds pair up, no
// contact is made); the solver runs 4 iterations. No contacts are reported, no poses written back.
#include <cstddef>
#include <memory>

namespace Platform {

class PhysicsWorld;

class PhysicsFloor {
public:
    // Copies the world as it stands. Mesh colliders are left out (counted in Skipped()).
    explicit PhysicsFloor(const PhysicsWorld& world);
    ~PhysicsFloor();
    PhysicsFloor(const PhysicsFloor&) = delete;
    PhysicsFloor& operator=(const PhysicsFloor&) = delete;

    // Takes the poses and velocities the world's bodies have now (bodies gone since are left).
    void Follow(const PhysicsWorld& world);
    // One step of dt, gravity included.
    void Step(float dt);
    // One ray per body, straight down from its centre over `length`, against the solid shapes:
    // the cheapest ground query the same world allows. The number of hits.
    int GroundRays(float length);

    size_t Bodies() const;
    size_t Statics() const;
    size_t Triggers() const;
    size_t Skipped() const;
    // Touching pairs after the last step (manifolds with points), to see that the copy meets
    // what the world meets.
    int ContactPairs() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace Platform
