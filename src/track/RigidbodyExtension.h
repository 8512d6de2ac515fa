#pragma once

namespace Platform {
class Rigidbody;
}

namespace Zo::Extensions {

struct RigidbodyExtension {
    // A shove in a random direction: each axis gets a magnitude in [minForce, maxForce] with its own
    // random sign, applied as a force. A missing body is ignored.
    static void RandomDash(Platform::Rigidbody* body, float minForce, float maxForce);
};

}  // namespace Zo::Extensions
