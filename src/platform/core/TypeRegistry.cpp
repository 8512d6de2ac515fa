/*
 * Stores the reflection tables of types and enums, and uses them to load, copy and save objects
 * field by field and to call methods by name. Registration adds a type, then joins it to its base
 * once that base is complete, so lookups along the base chain are only reliable after joining.
 * Tables are held by unique_ptr, so pointers handed out survive later registrations. All access
 * goes through one current-registry pointer, which a scoped registry can swap for a while.
 */
#include "platform/core/TypeRegistry.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/CallbackList.h"
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

namespace Platform {

// The first match wins. The pointer leads into the `fields` vector, so it must not be kept across
// a change to that vector, such as a join.
const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view n) const {
    for (const auto& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}

// Compares table addresses, so both must come from the same registry. A type is its own kind, and
// one still waiting for its base matches nothing else.
bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
    std::vector<const FieldInfo*> out;
    for (const auto& f : fields) out.push_back(&f);
    return out;
}

const std::string* EnumInfo::NameOf(int value) const {
    for (const auto& v : values)
        if (v.second == value) return &v.first;
    return nullptr;
}

// `out` is left untouched when the name is unknown.
bool EnumInfo::ValueOf(std::string_view n, int& out) const {
    for (const auto& v : values)
        if (v.first == n) {
            out = v.second;
            return true;
        }
    return false;
}

// Returns the pointer itself by reference so that ScopedTypeRegistry can replace it. Being
// function statics, both are ready on first use, even from another file's static initialiser.
TypeRegistry*& TypeRegistry::Current() {
    static TypeRegistry registry;
    static TypeRegistry* current = &registry;
    return current;
}

TypeRegistry& TypeRegistry::Get() { return *Current(); }

ScopedTypeRegistry::ScopedTypeRegistry()
    : fresh(std::make_unique<TypeRegistry>()), previous(TypeRegistry::Current()) {
    TypeRegistry::Current() = fresh.get();
}

// The old registry is restored before the member `fresh` is destroyed, so Get() is not left on a
// dead one. Nested scopes must end in reverse order.
ScopedTypeRegistry::~ScopedTypeRegistry() { TypeRegistry::Current() = previous; }

// Registering a type twice returns the first table and drops the new one.
TypeInfo& TypeRegistry::Add(TypeInfo info) {
    if (auto it = byType.find(info.type); it != byType.end()) return *it->second;
    types.push_back(std::make_unique<TypeInfo>(std::move(info)));
    TypeInfo* t = types.back().get();
    // The key is read from the stored table, as `info` has been moved from.
    byType.emplace(t->type, t);
    return *t;
}

// With C on B on A registered in that order, the first pass skips C and joins B, the second joins
// C, and the third finds nothing and ends. A type whose base never arrives just stays waiting.
void TypeRegistry::JoinWaitingTypes() {
    // A chain registered derived-first joins from its root outwards, one link per pass.
    for (bool joined = true; joined;) {
        joined = false;
        for (const auto& t : types) {
            if (t->IsComplete()) continue;
            const TypeInfo* b = Find(t->baseType);
            // The base must have its own inherited fields first, or joinBase would take over an
            // unfinished list.
            if (!b || !b->IsComplete()) continue;
            if (t->joinBase) t->joinBase(*t, *b);
            t->base = b;
            joined = true;
        }
    }
}

std::vector<std::string> TypeRegistry::WaitingTypes() const {
    std::vector<std::string> out;
    for (const auto& t : types)
        if (!t->IsComplete()) out.push_back(t->name);
    std::sort(out.begin(), out.end());
    return out;
}

void TypeRegistry::RequireComplete() const {
    std::string names;
    for (const std::string& n : WaitingTypes()) names += (names.empty() ? "" : ", ") + n;
    if (!names.empty()) throw std::logic_error("types registered without their base type: " + names);
}

EnumInfo& TypeRegistry::AddEnum(std::type_index type, EnumInfo info) {
    for (auto& e : enums)
        if (e.first == type) return *e.second;
    enums.emplace_back(type, std::make_unique<EnumInfo>(std::move(info)));
    return *enums.back().second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = byType.find(type);
    return it == byType.end() ? nullptr : it->second;
}

// With "A.Timer" and "B.Timer" registered, "Timer" finds neither, while a type whose full name is
// "Timer" would win outright.
const TypeInfo* TypeRegistry::FindByName(std::string_view name) const {
    for (const auto& t : types)
        if (t->name == name) return t.get();
    // The short name is accepted when it is unambiguous.
    const TypeInfo* found = nullptr;
    for (const auto& t : types)
        if (t->shortName == name) {
            if (found) return nullptr;
            found = t.get();
        }
    return found;
}

const EnumInfo* TypeRegistry::FindEnum(std::type_index type) const {
    for (const auto& e : enums)
        if (e.first == type) return e.second.get();
    return nullptr;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
    std::vector<const TypeInfo*> out;
    for (const auto& t : types) out.push_back(t.get());
    std::sort(out.begin(), out.end(), [](const TypeInfo* a, const TypeInfo* b) { return a->name < b->name; });
    return out;
}

// Walks the JSON keys, not the type's fields, so a field absent from the content keeps its present
// value. An unknown key is reported and the rest still load.
void LoadFields(const TypeInfo& type, void* object, const nlohmann::json& fields, LoadContext& ctx) {
    if (!fields.is_object()) {
        ctx.Error("expected an object of fields, found " + JsonKind(fields));
        return;
    }
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const FieldInfo* f = type.FindField(it.key());
        // Pushed before the lookup result is used, so that an unknown field's error names it too.
        ctx.PushField(it.key());
        if (!f) ctx.Error("expected a field of " + type.name + ", found an unknown field");
        else f->access->Load(object, it.value(), ctx);
        ctx.PopField();
    }
}

// Both pointers must address an object of exactly this `type`, as AsReflected gives it: void*
// carries nothing to check.
void CopyFields(const TypeInfo& type, const void* source, void* target, const CloneContext& ctx) {
    for (const auto& f : type.fields) f.access->Copy(source, target, ctx);
}

void SaveFields(const TypeInfo& type, const void* object, nlohmann::json& out, const SaveContext& ctx) {
    out = nlohmann::json::object();
    for (const auto& f : type.fields) f.access->Save(object, out[f.name], ctx);
}

void* AsReflected(const TypeInfo& type, Component* c) { return type.fromComponent ? type.fromComponent(c) : nullptr; }

// Does nothing if the target, its type table or the method is not found. An authored argument
// beats the one passed in: for a method taking an int, authored 5 and passed 3, it receives 5.
void InvokePersistent(const PersistentCall& call, const CallArg& dynamicArgument) {
    Component* target = call.target.Get();
    if (!target) return;
    const TypeInfo* t = target->GetTypeInfo();
    if (!t) return;
    const MethodInfo* m = t->FindMethod(call.method);
    if (!m) return;
    void* self = AsReflected(*t, target);
    if (!self) return;
    if (m->argKind == 0) m->call(self, CallArg{});
    else if (call.hasArgument) m->call(self, call.argument);
    else m->call(self, dynamicArgument);
}

}  // namespace Platform
