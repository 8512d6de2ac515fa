#pragma once
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Connection.h"
#include "platform/core/Layers.h"
#include "platform/core/Ref.h"

namespace Platform {
class Collider;
class Rigidbody;
struct Collision;
template <class T>
class TypeBuilder;
}  // namespace Platform

namespace Game::Interactive {

// Base of the track objects that react when something touches them. It watches the collider on its
// own object: a trigger reports entries, a solid collider reports collisions. Only contacts that
// pass the filter (a tag or a layer mask) reach Interact; stays and exits are never reported.
class InteractiveObject : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<InteractiveObject>& t);

    // True while the contact subscription is live (for tools and tests).
    bool IsWatching() const { return ColliderConnection.IsConnected(); }
    Platform::Collider* GetCollider() const;

protected:
    // Watch contacts whose other collider carries `tag`.
    void Setup(const std::string& tag);
    // Watch contacts whose other collider's object is on a layer in `layers`.
    void Setup(Platform::LayerMask layers);

    virtual void Interact(Platform::Collider* other);
    virtual void Interact(const Platform::Collision& collision);

    // The contact subscription; subclasses dispose it to stop reacting.
    Platform::Connection ColliderConnection;
    Platform::Ref<Platform::Collider> MyCollider;

private:
    void Watch(std::function<bool(const Platform::Collider*)> passes);
};

}  // namespace Game::Interactive
