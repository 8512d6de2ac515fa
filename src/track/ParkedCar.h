#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Platform {
class Collider;
class Material;
class MeshRenderer;
class Transform;
template <class T>
class TypeBuilder;
}  // namespace Platform

namespace Game {

class ArcadeCarPhysics;

// The static stand-in of a car: the parked copy left in a spot, or the wreck after an explosion.
// It freezes the real car's pose, tilt and heading.
class ParkedCar : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<ParkedCar>& t);

    Platform::Ref<Platform::Transform> car;
    Platform::Ref<Platform::Transform> handlingPivot;
    std::vector<Platform::Ref<Platform::Collider>> carColliders;
    std::vector<Platform::Ref<Platform::MeshRenderer>> bodies;

    // me: the real car's root; carPivot, realHandlingPivot: its visual frame and heading pivot.
    // A null material keeps the copy's own paint.
    void Setup(Platform::Transform* me, Platform::Transform* carPivot, Platform::Transform* realHandlingPivot,
               Platform::Material* bodyMaterial);
    void IgnoreWith(Game::ArcadeCarPhysics* carPhysics);
    // Authoring aid: every collider of the copy's hierarchy.
    void FindColliders();
};

}  // namespace Game
