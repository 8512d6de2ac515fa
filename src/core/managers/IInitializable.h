#pragma once

namespace Game::Interfaces {

// A level component that the level root starts after loading.
class IInitializable {
public:
    virtual ~IInitializable() = default;
    virtual void Initialize() = 0;
};

}  // namespace Game::Interfaces
