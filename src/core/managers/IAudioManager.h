#pragma once
#include "platform/core/Component.h"

namespace Zo::Managers {

// What the main manager needs of the audio manager, which lives in a layer above the core: a
// component in "ManagerScene" that the start-up initialises.
class IAudioManager : public Platform::Component {
public:
    virtual void Initialize() = 0;
};

}  // namespace Zo::Managers
