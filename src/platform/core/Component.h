#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/core/Connection.h"
#include "platform/core/Object.h"

namespace Platform {

class GameObject;
class Transform;
class Routine;
struct TypeInfo;

// Base of every component. The engine drives the hooks in a fixed order:
//   Awake (once, when first active) -> OnEnable -> Start (before the first Update)
//   -> FixedUpdate / Update / LateUpdate -> OnDisable -> OnDestroy (only if Awake ran).
// OnApplicationQuit runs once on every component when the game quits;
// OnTransformParentChanged after the object (or an ancestor) got a new parent.
// The per-frame hooks, one bit each: the scene manager keeps a list per hook and puts a component
// only in the lists of the hooks its type overrides, so a frame walks no component for nothing.
enum FrameHook : std::uint8_t {
    FrameHookFixedUpdate = 1,
    FrameHookUpdate = 2,
    FrameHookLateUpdate = 4,
    AllFrameHooks = 7,
};

class Component : public Object {
public:
    // A new component of type T, knowing which frame hooks T overrides (every way of making a
    // component goes through here: AddComponent, the type registry, cloning). One made otherwise
    // counts as overriding them all, which costs time but changes nothing.
    template <class T, class... Args>
    static std::unique_ptr<T> Make(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        static_cast<Component&>(*c).frameHooks = FrameHooksOf<T>();
        return c;
    }
    template <class T>
    static constexpr std::uint8_t FrameHooksOf();

    Component();
    ~Component() override;

    GameObject* GetGameObject() const { return gameObject; }
    Transform* GetTransform() const;
    const std::string& GetName() const;

    bool IsEnabled() const { return enabled; }
    void SetEnabled(bool value);
    // Enabled and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    // The reflected type of this component, or none for unregistered types.
    const TypeInfo* GetTypeInfo() const;
    // "Object (Type)", as the log shows components.
    std::string Description() const;

    // Frame routines run on behalf of this component and end when it is disabled or destroyed.
    Connection StartRoutine(Routine routine);
    void StopAllRoutines();

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    virtual void OnTransformParentChanged() {}

private:
    friend class GameObject;
    friend class SceneManager;
    friend class Instantiator;
    GameObject* gameObject = nullptr;
    bool enabled = true;
    bool awoken = false;
    bool started = false;
    bool running = false;     // OnEnable ran and OnDisable has not
    bool startQueued = false; // waiting in the scene manager's start list
    std::uint8_t frameHooks = AllFrameHooks;
    int hookSlots[3] = {-1, -1, -1};  // index in each of the scene manager's hook lists
};

namespace Detail {
// True unless T's hook is Component's own empty one. A hook T declares out of reach (private) or
// overloads counts as overridden.
template <class T, class M>
constexpr bool Overrides(M T::*) { return !std::is_same_v<T, Component>; }
}  // namespace Detail

template <class T>
constexpr std::uint8_t Component::FrameHooksOf() {
    std::uint8_t m = 0;
    if constexpr (requires { Detail::Overrides(&T::FixedUpdate); }) {
        if (Detail::Overrides(&T::FixedUpdate)) m |= FrameHookFixedUpdate;
    } else {
        m |= FrameHookFixedUpdate;
    }
    if constexpr (requires { Detail::Overrides(&T::Update); }) {
        if (Detail::Overrides(&T::Update)) m |= FrameHookUpdate;
    } else {
        m |= FrameHookUpdate;
    }
    if constexpr (requires { Detail::Overrides(&T::LateUpdate); }) {
        if (Detail::Overrides(&T::LateUpdate)) m |= FrameHookLateUpdate;
    } else {
        m |= FrameHookLateUpdate;
    }
    return m;
}

}  // namespace Platform
