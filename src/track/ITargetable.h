#pragma once
#include "platform/math/Vector3.h"

namespace Game::Interfaces {

// What a track point needs from an opponent's driver: a new place to head for. Found on the parent
// object of the car's body (the opponent's owner sits there).
class ITargetable {
public:
    virtual ~ITargetable() = default;
    virtual void SetTarget(Platform::Vector3 target) = 0;
};

}  // namespace Game::Interfaces
