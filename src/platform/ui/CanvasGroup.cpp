#include "platform/ui/CanvasGroup.h"

#include <cmath>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/math/Mathf.h"

namespace Platform {

namespace {
float Clamped(float v) { return std::isfinite(v) ? Mathf::Clamp01(v) : 1.0f; }

// Visits the enabled groups from `go` upwards until one ignores its parents; `visit` returns
// false to stop early.
// Walks the components in place: the frame builder asks this of every graphic, every frame.
template <class F>
void ForGroups(const GameObject* go, F&& visit) {
    for (; go; go = go->GetParent()) {
        bool stop = false;
        for (const auto& c : go->Components()) {
            auto* g = MemoCast<CanvasGroup>(c.get());
            if (!g || c->IsDestroying() || !g->IsEnabled()) continue;
            if (!visit(*g)) return;
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) return;
    }
}
}  // namespace

void CanvasGroup::Reflect(TypeBuilder<CanvasGroup>& t) {
    t.Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

float CanvasGroup::GetAlpha() const { return Clamped(alpha); }

void CanvasGroup::SetAlpha(float value) {
    if (std::isfinite(value)) alpha = Mathf::Clamp01(value);
}

float CanvasGroup::EffectiveAlpha(const GameObject* go) {
    float a = 1.0f;
    ForGroups(go, [&](const CanvasGroup& g) {
        a *= g.GetAlpha();
        return true;
    });
    return a;
}

bool CanvasGroup::AllowsInteraction(const GameObject* go) {
    bool allowed = true;
    ForGroups(go, [&](const CanvasGroup& g) { return allowed = g.interactable; });
    return allowed;
}

bool CanvasGroup::AllowsRaycasts(const GameObject* go) {
    bool allowed = true;
    ForGroups(go, [&](const CanvasGroup& g) { return allowed = g.blocksRaycasts; });
    return allowed;
}

}  // namespace Platform
