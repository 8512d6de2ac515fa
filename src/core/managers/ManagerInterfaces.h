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

// The leaderboard as the score sees it: handed the stored total once at start-up, and the new
// total whenever the board is shown after a win.
class IScoreBoard {
public:
    virtual ~IScoreBoard() = default;
    virtual void Initialize(int storedTotal) = 0;
    virtual void IncreaseOrder(int newTotal) = 0;
};

// The menus: initialised by the start-up after the wallet, before the level flow.
class IMenuManager : public Platform::Component {
public:
    virtual void Initialize() = 0;
    // The board of the leaderboard panel; none when the menus have no leaderboard.
    virtual IScoreBoard* ScoreBoard() const { return nullptr; }
};

}  // namespace Zo::Managers
