#pragma once
#include "car/IForceable.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Platform {
template <class T>
class TypeBuilder;
}

namespace Game {

// Lets force areas push the car's body, unless the car is wrecked.
class Forceable : public Platform::Component, public Interfaces::IForceable {
public:
    static void Reflect(Platform::TypeBuilder<Forceable>& t);

    bool canAddForce = true;

    void AddForce(Platform::Vector3 force, Platform::ForceMode forceMode) override;
    bool CanAddForce() override { return canAddForce; }

    void Start() override;

private:
    Platform::Ref<Platform::Rigidbody> rb;
};

}  // namespace Game
