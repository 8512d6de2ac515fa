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

// The 3-D car showroom: the shop looks at cars in it, and the win screen puts the level's winners
// on its podium. Initialised by the start-up before the menus, which reach it through here.
class ICarShowroom : public Platform::Component {
public:
    virtual void Initialize() = 0;
    // The whole room (its camera, cars and podium) on or off.
    virtual void SetShowRoom(bool active) = 0;
    // False, with nothing shown, when there is no won level to show the winners of.
    virtual bool ShowPodium() = 0;
    virtual void HidePodium() = 0;
};

}  // namespace Zo::Managers
