#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

namespace Platform {

class Component;
class DataAsset;
class TemplateSource;
class GameObject;
class Object;

// Where a field is being read from, for error messages and reference lookups. Implemented by the
// content loader; every error names the file, the object path and the field.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    // "expected ..., found ..." for the field currently being read.
    virtual void Error(std::string_view message) = 0;
    // An object by path inside the scene or template being read.
    virtual GameObject* ResolvePath(std::string_view path) = 0;
    // A data asset by name, loaded on first use; none (with an error) when missing or of another type.
    virtual DataAsset* ResolveAsset(std::string_view name, std::type_index type) = 0;
    // An object template by content path; none (with an error) when missing.
    virtual GameObject* ResolveTemplate(std::string_view path) = 0;
    // Where a template read later comes from; none: references are resolved at once.
    virtual TemplateSource* Templates() { return nullptr; }
    // Pushes a field name onto the path shown in errors ("segments[1].distance").
    virtual void PushField(std::string_view name) = 0;
    virtual void PopField() = 0;
};

// Maps objects of a source hierarchy to their clones while a template is instantiated.
class CloneContext {
public:
    virtual ~CloneContext() = default;
    // The clone of `source` when it lies inside the cloned hierarchy, otherwise `source`.
    virtual Object* Remap(Object* source) const = 0;
};

// For inspection: references are written as paths relative to a root.
class SaveContext {
public:
    virtual ~SaveContext() = default;
    virtual std::string PathOf(const GameObject* go) const = 0;
    virtual std::string AssetName(const DataAsset* asset) const = 0;
};

// How one field is read, copied and written. One implementation per field type.
class FieldAccess {
public:
    virtual ~FieldAccess() = default;
    virtual void Load(void* object, const nlohmann::json& value, LoadContext& ctx) const = 0;
    virtual void Copy(const void* source, void* target, const CloneContext& ctx) const = 0;
    virtual void Save(const void* object, nlohmann::json& out, const SaveContext& ctx) const = 0;
    virtual std::string KindName() const = 0;
};

struct FieldInfo {
    std::string name;
    std::unique_ptr<FieldAccess> access;
};

// The argument of an authored callback: none, or one plain value.
using CallArg = std::variant<std::monostate, bool, int, float, std::string>;

struct MethodInfo {
    std::string name;
    int argKind = 0;  // index into CallArg: 0 = no argument
    std::function<void(void* object, const CallArg& arg)> call;
};

enum class TypeKind { Component, Asset, Struct };

// The reflection table of one type: its fields once, serving loading, cloning and inspection.
struct TypeInfo {
    std::string name;       // as written in content files, e.g. "Zo.Managers.MainManager"
    std::string shortName;  // the part after the last '.', also accepted in content files
    std::type_index type = typeid(void);
    TypeKind kind = TypeKind::Struct;
    const TypeInfo* base = nullptr;  // its fields come first
    // The base named by TypeBuilder::Base, joined as soon as it is registered: types and whole
    // subsystems may therefore be registered in any order. `joinBase` takes over the base's fields
    // and methods; without it the type is only a kind of its base (IsA), with fields of its own.
    std::type_index baseType = typeid(void);
    std::function<void(TypeInfo& self, const TypeInfo& base)> joinBase;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    std::function<std::unique_ptr<Component>()> createComponent;
    std::function<std::unique_ptr<DataAsset>()> createAsset;
    // The object as this type, from its polymorphic base (components and assets).
    std::function<void*(Component*)> fromComponent;
    std::function<void*(DataAsset*)> fromAsset;

    const FieldInfo* FindField(std::string_view n) const;
    const MethodInfo* FindMethod(std::string_view n) const;
    bool IsA(const TypeInfo& other) const;
    // False while the base it names is not registered yet.
    bool IsComplete() const { return baseType == typeid(void) || base != nullptr; }
    // Every field of this type and its bases, bases first.
    std::vector<const FieldInfo*> AllFields() const;
};

struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, int>> values;
    const std::string* NameOf(int value) const;
    bool ValueOf(std::string_view n, int& out) const;
};

// All reflected types. Filled once at start-up by each subsystem's registration function, in any
// order: a type whose base is not registered yet waits for it.
class TypeRegistry {
public:
    static TypeRegistry& Get();

    TypeInfo& Add(TypeInfo info);
    // Joins every waiting type whose base is now complete (after each registration).
    void JoinWaitingTypes();
    // The names of types still waiting for their base; empty once registration is complete.
    std::vector<std::string> WaitingTypes() const;
    // Throws std::logic_error naming the waiting types, if any: a subsystem was left out.
    void RequireComplete() const;
    EnumInfo& AddEnum(std::type_index type, EnumInfo info);
    const TypeInfo* Find(std::type_index type) const;
    const TypeInfo* FindByName(std::string_view name) const;
    const EnumInfo* FindEnum(std::type_index type) const;
    // Sorted by name, so the listing does not depend on the order of registration.
    std::vector<const TypeInfo*> All() const;

private:
    friend class ScopedTypeRegistry;
    static TypeRegistry*& Current();

    std::vector<std::unique_ptr<TypeInfo>> types;
    std::unordered_map<std::type_index, TypeInfo*> byType;
    std::vector<std::pair<std::type_index, std::unique_ptr<EnumInfo>>> enums;
};

// Makes a fresh, empty registry the one Get() returns while this lives, for comparing two
// registrations in one process. Nothing made while it lives may outlive it.
class ScopedTypeRegistry {
public:
    ScopedTypeRegistry();
    ~ScopedTypeRegistry();
    ScopedTypeRegistry(const ScopedTypeRegistry&) = delete;
    ScopedTypeRegistry& operator=(const ScopedTypeRegistry&) = delete;

private:
    std::unique_ptr<TypeRegistry> fresh;
    TypeRegistry* previous;
};

// Reflected reading, copying and writing of whole objects (all fields of the type and its bases).
void LoadFields(const TypeInfo& type, void* object, const nlohmann::json& fields, LoadContext& ctx);
void CopyFields(const TypeInfo& type, const void* source, void* target, const CloneContext& ctx);
void SaveFields(const TypeInfo& type, const void* object, nlohmann::json& out, const SaveContext& ctx);
// The object pointer a component's own type table expects.
void* AsReflected(const TypeInfo& type, Component* c);

}  // namespace Platform
