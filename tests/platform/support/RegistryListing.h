#pragma once
// The whole registry as text, type by type (name order): kind, base, fields with their kinds,
// methods with their argument kinds, whether it can be made. Two registrations are the same
// registry when their listings are equal.
#include <string>

#include "platform/core/TypeRegistry.h"

namespace RegistryTest {

inline std::string Listing(const Platform::TypeRegistry& registry) {
    std::string out;
    for (const Platform::TypeInfo* t : registry.All()) {
        out += t->name + " kind " + std::to_string(static_cast<int>(t->kind)) + " base " +
               (t->base ? t->base->name : std::string("-")) + (t->IsComplete() ? "" : " (waiting)");
        out += t->createComponent || t->createAsset ? " made\n" : "\n";
        for (const auto& f : t->fields) out += "  field " + f.name + ": " + f.access->KindName() + "\n";
        for (const auto& m : t->methods) out += "  method " + m.name + "/" + std::to_string(m.argKind) + "\n";
    }
    return out;
}

}  // namespace RegistryTest
