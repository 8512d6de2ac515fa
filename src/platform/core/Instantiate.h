#pragma once
#include <memory>
#include <string>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Platform {

class GameObject;
class Scene;
class Transform;

// Clones a template (or any object) into the world. References inside the cloned hierarchy
// point to the clone; references outside it are kept. Only reflected fields are copied: run-time
// state starts fresh, as in a newly loaded object.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);

// Building hierarchies before they go live (used by the content loader and by cloning). A detached
// object is dormant: components added to it run no hooks until it is attached to a live scene and
// activated.
class Hierarchy {
public:
    static std::unique_ptr<GameObject> NewDetached(std::string name);
    static GameObject* AddChild(GameObject* parent, std::unique_ptr<GameObject> child);
    // Adds a root to a scene; with activate false its hooks wait for Activate.
    static GameObject* AddRoot(Scene& scene, std::unique_ptr<GameObject> root, bool activate = true);
    static void Activate(GameObject* go);
    // A dormant copy of `source` and its subtree.
    static std::unique_ptr<GameObject> Clone(const GameObject& source);
};

}  // namespace Platform
