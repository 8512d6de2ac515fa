/*
 * Keeps currentHealth between 0 and maxHealth and reports changes through callbacks and an
 * optional bar. Damage and healing store the new value first, so listeners and the bar see the
 * result.
 */
#include "car/Health.h"

#include "platform/core/Reflection.h"
#include "platform/math/Mathf.h"

using namespace Platform;

void Health::Reflect(TypeBuilder<Health>& t) {
    t.Field("maxHealth", &Health::maxHealth)
        .Field("currentHealth", &Health::currentHealth)
        .Field("haveHealthBar", &Health::haveHealthBar)
        .Field("healthBar", &Health::healthBar)
        .Field("onTakeDamage", &Health::onTakeDamage)
        .Field("onHeal", &Health::onHeal)
        .Field("onDie", &Health::onDie);
    t.Method("TakeDamage", &Health::TakeDamage)
        .Method("Heal", &Health::Heal)
        .Method("FullHealth", &Health::FullHealth)
        .Method("SetMaxHealth", &Health::SetMaxHealth);
}

// The inner Max keeps the upper bound from falling below 0 when maxHealth is negative.
void Health::Awake() { currentHealth = Mathf::Clamp(currentHealth, 0.0f, Mathf::Max(maxHealth, 0.0f)); }

void Health::SetCurrentHealth(float value) { currentHealth = Mathf::Clamp(value, 0.0f, Mathf::Max(maxHealth, 0.0f)); }

float Health::HealthPercent() const { return maxHealth > 0 ? currentHealth / maxHealth : 0.0f; }

void Health::TakeDamage(float damage) {
    SetCurrentHealth(currentHealth - damage);
    onTakeDamage.Invoke(damage);
    if (haveHealthBar) ShowBar(HealthPercent());
    // The clamp yields exactly 0, so the equality test is reliable: 30 health minus 50 damage
    // gives 0, not -20.
    if (currentHealth == 0) onDie.Invoke();
}

// Here percent is a fraction of the maximum: 0.25 of 200 heals 50. onHeal receives that amount
// even when the clamp lets less through.
void Health::Heal(float percent) {
    const float amount = maxHealth * percent;
    SetCurrentHealth(currentHealth + amount);
    onHeal.Invoke(amount);
    if (haveHealthBar) ShowBar(HealthPercent());
}

void Health::FullHealth() {
    currentHealth = Mathf::Max(maxHealth, 0.0f);
    if (haveHealthBar) ShowBar(HealthPercent());
}

// Also refills the health to the new maximum, without firing onHeal.
void Health::SetMaxHealth(float value) {
    maxHealth = value;
    currentHealth = Mathf::Max(value, 0.0f);
    if (haveHealthBar) ShowBar(1.0f);
}

void Health::ShowBar(float fraction) {
    if (!healthBar) return;
    InvokePersistent(PersistentCall{healthBar, "SetFill", CallArg(fraction), true}, CallArg{});
}
