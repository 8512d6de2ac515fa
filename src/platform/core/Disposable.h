#pragma once
#include <cstdint>

namespace Platform {

class GameObject;

// Which engine system issued a subscription. Handles resolve through the current engine, so a
// handle kept in a field never points at a system that is gone.
enum class DisposableKind : uint8_t { None, Tick, Contact, Routine, Count };

// When a subscription bound to a scene object ends.
enum class EndOn : uint8_t { Disable, Destroy };

// Handle of a subscription (tick, timer, contact stream, routine). Plain value: copying it does not
// copy the subscription, and dropping it does not end it. Dispose is idempotent.
struct Disposable {
    DisposableKind kind = DisposableKind::None;
    uint32_t index = 0;
    uint32_t generation = 0;

    void Dispose();
    bool IsActive() const;
    // Ends the subscription with the object: when it is disabled (EndOn::Disable) or destroyed.
    Disposable& AddTo(GameObject* owner, EndOn end = EndOn::Disable);
};

// A system that hands out disposables implements this.
class DisposableSource {
public:
    virtual ~DisposableSource() = default;
    virtual void Dispose(uint32_t index, uint32_t generation) = 0;
    virtual bool IsActive(uint32_t index, uint32_t generation) const = 0;
};

}  // namespace Platform
