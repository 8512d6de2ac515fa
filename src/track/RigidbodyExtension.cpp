/*
 * Gives a rigidbody a random push with a separate strength and sign on each axis.
 */
#include "track/RigidbodyExtension.h"

#include "core/utility/GameRandom.h"
#include "platform/devices/Random.h"
#include "platform/physics/Rigidbody.h"

namespace Zo::Extensions {

void RigidbodyExtension::RandomDash(Platform::Rigidbody* body, float minForce, float maxForce) {
    if (!body) return;
    Platform::Random& random = Zo::Utility::GameRandom();
    // With limits 2 and 5 an axis lands in -5 to -2 or 2 to 5, so a positive minForce keeps it
    // from being near zero.
    auto component = [&] {
        const float magnitude = random.Range(minForce, maxForce);
        return random.Range(0, 2) == 0 ? -magnitude : magnitude;
    };
    const float x = component();
    const float y = component();
    const float z = component();
    body->AddForce(Platform::Vector3{x, y, z}, Platform::ForceMode::Force);
}

}  // namespace Zo::Extensions
