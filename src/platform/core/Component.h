#pragma once
#include <string>
#include <string_view>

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
class Component : public Object {
public:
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
    int updateSlot = -1;      // index in the scene manager's update list
};

}  // namespace Platform
