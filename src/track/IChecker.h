#pragma once

namespace Platform {
class Transform;
}

namespace Game::Interfaces {

// How track objects reach a car's respawn: check points hand out points, water sends it back.
class IChecker {
public:
    virtual ~IChecker() = default;
    virtual void CheckPoint(Platform::Transform* point) = 0;
    virtual void RespawnFromCheckPoint() = 0;
};

}  // namespace Game::Interfaces
