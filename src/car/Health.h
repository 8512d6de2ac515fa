#pragma once
#include "car/IDamageable.h"
#include "platform/core/CallbackList.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Platform {
template <class T>
class TypeBuilder;
}

// Hit points of a car (or anything else that can be destroyed). Every change is clamped into
// 0..maxHealth; reaching 0 fires onDie, again on every further hit at 0.
class Health : public Platform::Component, public Game::Interfaces::IDamageable {
public:
    static void Reflect(Platform::TypeBuilder<Health>& t);

    float maxHealth = 100;
    float currentHealth = 100;
    bool haveHealthBar = false;
    // A fill panel; reached through its reflected SetFill(float) so the car does not depend on
    // the interface code.
    Platform::Ref<Platform::Component> healthBar;
    Platform::CallbackList<float> onTakeDamage;
    Platform::CallbackList<float> onHeal;
    Platform::CallbackList<> onDie;

    float CurrentHealth() const { return currentHealth; }
    void SetCurrentHealth(float value);
    // 0 for a health without a maximum.
    float HealthPercent() const;

    void TakeDamage(float damage) override;
    void Heal(float percent);
    void FullHealth();
    void SetMaxHealth(float value);

    void Awake() override;

private:
    void ShowBar(float fraction);
};
