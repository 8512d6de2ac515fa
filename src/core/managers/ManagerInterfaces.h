#pragma once
#include "platform/core/Component.h"

namespace Zo::Managers {

// What the main manager needs of the managers that live in layers above the core: components in
// "ManagerScene" that the start-up initialises. Their own layers give them everything else.
class IAudioManager : public Platform::Component {
public:
    virtual void Initialize() = 0;
};

class IInputManager : public Platform::Component {
public:
    virtual void Initialize() = 0;
};

// The menus: initialised by the start-up after the wallet, before the level flow.
class IMenuManager : public Platform::Component {
public:
    virtual void Initialize() = 0;
};

}  // namespace Zo::Managers
