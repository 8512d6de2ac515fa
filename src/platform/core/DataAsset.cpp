#include "platform/core/DataAsset.h"

#include "platform/core/GameObject.h"

namespace Platform {

TemplateRef::TemplateRef(GameObject* r, std::string p) : root(r), path(std::move(p)) {}
GameObject* TemplateRef::Get() const { return root.Get(); }

}  // namespace Platform
