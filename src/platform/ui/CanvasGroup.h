#pragma once
#include "platform/core/Component.h"

namespace Platform {

template <class T>
class TypeBuilder;
class GameObject;

// Alpha, interactability and touch blocking for a whole subtree. Each setting combines with the
// groups above it (alphas multiply, a false flag wins) unless the group ignores its parents.
// Disabled groups count for nothing.
class CanvasGroup final : public Component {
public:
    static void Reflect(TypeBuilder<CanvasGroup>& t);

    // Held in 0..1.
    float GetAlpha() const;
    void SetAlpha(float value);

    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // The product of the group alphas on `go` and above it.
    static float EffectiveAlpha(const GameObject* go);
    // False when a group on `go` or above it says so.
    static bool AllowsInteraction(const GameObject* go);
    static bool AllowsRaycasts(const GameObject* go);

private:
    float alpha = 1.0f;
};

}  // namespace Platform
