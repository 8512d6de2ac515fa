/*
 * Loads a deferred template on the first Get and keeps a reference to it, so later calls return
 * the same root while it lives.
 */
#include "platform/core/DataAsset.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace Platform {

TemplateRef::TemplateRef(GameObject* r, std::string p) : root(r), path(std::move(p)) {}
GameObject* TemplateRef::Get() const { return root.Get(); }

DeferredTemplateRef::DeferredTemplateRef(GameObject* r, std::string p) : path(std::move(p)), root(r) {}

// Turns false again if a loaded root is destroyed, since failed stays unset.
bool DeferredTemplateRef::Resolved() const { return failed || root.Get() != nullptr; }

GameObject* DeferredTemplateRef::Get() const {
    if (GameObject* g = root.Get()) return g;
    // Not read yet, or read and destroyed since (the database reads it again).
    if (failed || !source || path.empty()) return nullptr;
    GameObject* g = source->LoadTemplate(path, why);
    if (!g) {
        // Latched, so later calls return null without another load or log line.
        failed = true;
        Log("template \"" + path + "\": expected a template file, found none (" + why + ")");
        return nullptr;
    }
    root = g;
    return g;
}

}  // namespace Platform
