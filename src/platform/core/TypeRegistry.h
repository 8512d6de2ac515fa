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
    // Every field of this type and its bases, bases first.
    std::vector<const FieldInfo*> AllFields() const;
};

struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, int>> values;
    const std::string* NameOf(int value) const;
    bool ValueOf(std::string_view n, int& out) const;
};

// All reflected types. Filled once at start-up by each subsystem's registration function.
class TypeRegistry {
public:
    static TypeRegistry& Get();

    TypeInfo& Add(TypeInfo info);
    EnumInfo& AddEnum(std::type_index type, EnumInfo info);
    const TypeInfo* Find(std::type_index type) const;
    const TypeInfo* FindByName(std::string_view name) const;
    const EnumInfo* FindEnum(std::type_index type) const;
    std::vector<const TypeInfo*> All() const;

private:
    std::vector<std::unique_ptr<TypeInfo>> types;
    std::unordered_map<std::type_index, TypeInfo*> byType;
    std::vector<std::pair<std::type_index, std::unique_ptr<EnumInfo>>> enums;
};

// Reflected reading, copying and writing of whole objects (all fields of the type and its bases).
void LoadFields(const TypeInfo& type, void* object, const nlohmann::json& fields, LoadContext& ctx);
void CopyFields(const TypeInfo& type, const void* source, void* target, const CloneContext& ctx);
void SaveFields(const TypeInfo& type, const void* object, nlohmann::json& out, const SaveContext& ctx);
// The object pointer a component's own type table expects.
void* AsReflected(const TypeInfo& type, Component* c);

}  // namespace Platform
