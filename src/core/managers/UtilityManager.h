#pragma once

namespace Zo::Managers {

// A placeholder the main manager holds for utilities that may come later; it has no state.
class UtilityManager {
public:
    void Initialize() {}
};

}  // namespace Zo::Managers
