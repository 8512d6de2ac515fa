/*
 * Turns pointers to members into tables that load, copy and save a type's fields as JSON. A
 * Register call adds a TypeInfo to the registry and lets the type's Reflect fill it through a
 * TypeBuilder. Each Field call stores a FieldAccess, which casts an untyped owner pointer back to
 * its type and passes the member to the FieldTraits of the member's type. Lists, structs and
 * inherited fields go through the same steps again for their parts. A struct has to be registered
 * before a value of it is loaded, copied or saved.
 */
#pragma once
// Building reflection tables. Include this only from the .cpp file that registers a type:
//
//   void Health::Reflect(TypeBuilder<Health>& t) {
//       t.Field("maxHealth", &Health::maxHealth).Field("onDie", &Health::onDie);
//       t.Method("FullHealth", &Health::FullHealth);
//   }
//   Register<Health>("Health");   // from the subsystem's registration function
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/CallbackList.h"
#include "platform/core/Component.h"
#include "platform/core/DataAsset.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace Platform {

using Json = nlohmann::json;

std::string JsonKind(const Json& v);  // "a number", "a string", ... for messages

// The second parameter gives the enable_if and void_t specialisations a place to switch themselves
// on or off. The primary template is only declared, so a field of an unsupported type fails to
// compile.
template <class T, class = void>
struct FieldTraits;  // specialised below for every supported field type

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

// Plain structs registered with RegisterStruct<T>.
template <class T>
const TypeInfo& StructInfo() {
    const TypeInfo* t = TypeRegistry::Get().Find(typeid(T));
    // Reached on first use of the struct's table, not when the field is declared, so the order of
    // registrations does not matter as long as all are done before content loads.
    if (!t) throw std::logic_error(std::string("struct not registered: ") + typeid(T).name());
    return *t;
}

// ----- numbers, text, flags
// The value of a JSON int, or of a float without a fraction, when it fits; none otherwise.
std::optional<std::int64_t> WholeNumber(const Json& v);
// Reaches up to 2^64 - 1, past what WholeNumber can return; negative numbers give none.
std::optional<std::uint64_t> WholeUnsignedNumber(const Json& v);
// A whole number within [min, max] into out. Anything else is reported ("expected an int, found
// a number (1.5)", or for a whole number out of range "expected an int from 0 to 255, found ...")
// and leaves out untouched.
bool LoadWholeNumber(std::int64_t& out, std::int64_t min, std::int64_t max, const Json& v, LoadContext& ctx);
// The overload for fields whose limits do not fit in an int64.
bool LoadWholeNumber(std::uint64_t& out, std::uint64_t min, std::uint64_t max, const Json& v, LoadContext& ctx);
// A number within [min, max] into out; anything else is reported and leaves out untouched.
bool LoadNumber(double& out, double min, double max, const Json& v, LoadContext& ctx);

template <>
struct FieldTraits<bool> {
    static std::string Kind() { return "bool"; }
    // An int serves too: 0 is false and anything else is true. A float is refused, even 1.0.
    static void Load(bool& f, const Json& v, LoadContext& ctx) {
        if (v.is_boolean()) f = v.get<bool>();
        else if (v.is_number_unsigned()) f = v.get<std::uint64_t>() != 0;
        else if (v.is_number_integer()) f = v.get<std::int64_t>() != 0;
        else ctx.Error("expected a bool, found " + JsonKind(v));
    }
    static void Copy(const bool& s, bool& d, const CloneContext&) { d = s; }
    static void Save(const bool& f, Json& out, const SaveContext&) { out = f; }
};
// bool counts as an integral type in C++, so it is excluded here to leave it to the specialisation
// above.
template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static std::string Kind() { return "int"; }
    static void Load(T& f, const Json& v, LoadContext& ctx) {
        LoadRange(f, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), v, ctx);
    }
    // Also for fields with a narrower authored range (counts that size a loop or an allocation).
    static bool LoadRange(T& f, T min, T max, const Json& v, LoadContext& ctx) {
        // Only 64-bit unsigned types take this way. Their upper limit cast to int64 would turn
        // into -1, and a range of 0 to -1 would refuse every value. The limits of all narrower
        // types, signed or not, fit in an int64. The size is known at compile time, so only one
        // branch is built.
        if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(std::uint64_t)) {
            std::uint64_t x = 0;
            if (!LoadWholeNumber(x, static_cast<std::uint64_t>(min), static_cast<std::uint64_t>(max), v, ctx)) return false;
            f = static_cast<T>(x);
        } else {
            std::int64_t x = 0;
            if (!LoadWholeNumber(x, static_cast<std::int64_t>(min), static_cast<std::int64_t>(max), v, ctx)) return false;
            f = static_cast<T>(x);
        }
        return true;
    }
    static void Copy(const T& s, T& d, const CloneContext&) { d = s; }
    static void Save(const T& f, Json& out, const SaveContext&) { out = f; }
};
template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static std::string Kind() { return "float"; }
    static void Load(T& f, const Json& v, LoadContext& ctx) {
        // lowest() and not min(): for floating-point types min() is the smallest positive value,
        // which would refuse 0 and all negative numbers.
        LoadRange(f, std::numeric_limits<T>::lowest(), std::numeric_limits<T>::max(), v, ctx);
    }
    // Checks in double and narrows afterwards, so the cast to T only sees values within T's range.
    // On failure f keeps its value.
    static bool LoadRange(T& f, T min, T max, const Json& v, LoadContext& ctx) {
        double x = 0;
        if (!LoadNumber(x, static_cast<double>(min), static_cast<double>(max), v, ctx)) return false;
        f = static_cast<T>(x);
        return true;
    }
    static void Copy(const T& s, T& d, const CloneContext&) { d = s; }
    static void Save(const T& f, Json& out, const SaveContext&) { out = f; }
};
template <>
struct FieldTraits<std::string> {
    static std::string Kind() { return "string"; }
    static void Load(std::string& f, const Json& v, LoadContext& ctx) {
        if (v.is_string()) f = v.get<std::string>();
        else ctx.Error("expected a string, found " + JsonKind(v));
    }
    static void Copy(const std::string& s, std::string& d, const CloneContext&) { d = s; }
    static void Save(const std::string& f, Json& out, const SaveContext&) { out = f; }
};

// ----- enumerations, by name or number
bool LoadEnum(std::type_index type, int& out, const Json& v, LoadContext& ctx);
void SaveEnum(std::type_index type, int value, Json& out);
std::string EnumKind(std::type_index type);
template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
    static std::string Kind() { return EnumKind(typeid(T)); }
    static void Load(T& f, const Json& v, LoadContext& ctx) {
        // Goes through a plain int so that one LoadEnum serves all enum types. The field is
        // written only on success, whatever i holds after a failure.
        int i = 0;
        if (LoadEnum(typeid(T), i, v, ctx)) f = static_cast<T>(i);
    }
    static void Copy(const T& s, T& d, const CloneContext&) { d = s; }
    static void Save(const T& f, Json& out, const SaveContext&) { SaveEnum(typeid(T), static_cast<int>(f), out); }
};

// ----- math
// Reads n numbers into out; on a bad value reports it and leaves out untouched.
bool LoadFloats(float* out, int n, const Json& v, LoadContext& ctx, const char* what);
template <>
struct FieldTraits<Vector2> {
    static std::string Kind() { return "Vector2"; }
    // Passes the address of x as a list of floats, so x and y must be floats that lie next to each
    // other in this order. Vector3 below relies on the same for x, y and z.
    static void Load(Vector2& f, const Json& v, LoadContext& ctx) { LoadFloats(&f.x, 2, v, ctx, "[x, y]"); }
    static void Copy(const Vector2& s, Vector2& d, const CloneContext&) { d = s; }
    static void Save(const Vector2& f, Json& out, const SaveContext&) { out = Json::array({f.x, f.y}); }
};
template <>
struct FieldTraits<Vector3> {
    static std::string Kind() { return "Vector3"; }
    static void Load(Vector3& f, const Json& v, LoadContext& ctx) { LoadFloats(&f.x, 3, v, ctx, "[x, y, z]"); }
    static void Copy(const Vector3& s, Vector3& d, const CloneContext&) { d = s; }
    static void Save(const Vector3& f, Json& out, const SaveContext&) { out = Json::array({f.x, f.y, f.z}); }
};
// Rotations are written as Euler angles in degrees, [x, y, z].
template <>
struct FieldTraits<Quaternion> {
    static std::string Kind() { return "rotation"; }
    static void Load(Quaternion& f, const Json& v, LoadContext& ctx);
    static void Copy(const Quaternion& s, Quaternion& d, const CloneContext&) { d = s; }
    static void Save(const Quaternion& f, Json& out, const SaveContext&);
};
template <>
struct FieldTraits<Color> {
    static std::string Kind() { return "Color"; }
    static void Load(Color& f, const Json& v, LoadContext& ctx);
    static void Copy(const Color& s, Color& d, const CloneContext&) { d = s; }
    // Saved as floats rather than as a hex string, which would round each channel to a step of
    // 1/255.
    static void Save(const Color& f, Json& out, const SaveContext&) { out = Json::array({f.r, f.g, f.b, f.a}); }
};
// Layer masks: a list of layer names, or the raw bits as a number.
template <>
struct FieldTraits<LayerMask> {
    static std::string Kind() { return "LayerMask"; }
    static void Load(LayerMask& f, const Json& v, LoadContext& ctx);
    static void Copy(const LayerMask& s, LayerMask& d, const CloneContext&) { d = s; }
    static void Save(const LayerMask& f, Json& out, const SaveContext&);
};

// ----- references
// A scene reference: a path inside the scene or template ("Car/HandlingPivot", "." for the root),
// or {"path": ..., "index": n} for the n-th component of the type on that object.
GameObject* LoadRefObject(const Json& v, LoadContext& ctx, int& index);
template <class T>
struct FieldTraits<Ref<T>> {
    static std::string Kind() { return "reference"; }
    // Null clears the reference; each other failure is reported and leaves it as it was. The path
    // finds the object, and the index then counts among its components of type T alone. With two
    // of them, index 1 picks the second and index 2 is reported with "found 2".
    static void Load(Ref<T>& f, const Json& v, LoadContext& ctx) {
        if (v.is_null()) {
            f = nullptr;
            return;
        }
        int index = 0;
        GameObject* go = LoadRefObject(v, ctx, index);
        if (!go) return;
        // A reference to the object itself has no use for the index, which is read and checked but
        // then ignored.
        if constexpr (std::is_same_v<T, GameObject>) {
            f = go;
        } else {
            std::vector<T*> found;
            go->GetComponents(found);
            if (index < 0 || static_cast<size_t>(index) >= found.size()) {
                ctx.Error("expected a component of the field's type on '" + go->GetName() + "', found " +
                          std::to_string(found.size()));
                return;
            }
            f = found[static_cast<size_t>(index)];
        }
    }
    // The target goes through ctx.Remap instead of being copied, so the context decides which
    // object the copy points at. What Remap returns must be a T or null, as the cast does not
    // check. A reference whose object is gone becomes none.
    static void Copy(const Ref<T>& s, Ref<T>& d, const CloneContext& ctx) {
        T* src = s.Get();
        d = src ? static_cast<T*>(ctx.Remap(src)) : nullptr;
    }
    static void Save(const Ref<T>& f, Json& out, const SaveContext& ctx) {
        T* o = f.Get();
        // An unset reference and one whose object is gone both save as null, which Load reads as
        // none.
        if (!o) {
            out = nullptr;
        } else if constexpr (std::is_same_v<T, GameObject>) {
            out = ctx.PathOf(o);
        } else {
            out = ctx.PathOf(static_cast<Component*>(o)->GetGameObject());
        }
    }
};
template <class T>
struct FieldTraits<AssetRef<T>> {
    static std::string Kind() { return "asset"; }
    static void Load(AssetRef<T>& f, const Json& v, LoadContext& ctx) {
        if (v.is_null()) {
            f = nullptr;
            return;
        }
        if (!v.is_string()) {
            ctx.Error("expected an asset name, found " + JsonKind(v));
            return;
        }
        DataAsset* a = ctx.ResolveAsset(v.get<std::string>(), typeid(T));
        // An asset that is missing or not a T leaves the reference at none, while a value that is
        // not a string leaves the field as it was.
        f = a ? dynamic_cast<T*>(a) : nullptr;
    }
    // Unlike a scene reference this one is not remapped: the copy refers to the same asset.
    static void Copy(const AssetRef<T>& s, AssetRef<T>& d, const CloneContext&) { d = s; }
    static void Save(const AssetRef<T>& f, Json& out, const SaveContext& ctx) {
        out = f ? Json(ctx.AssetName(f.Get())) : Json(nullptr);
    }
};
template <>
struct FieldTraits<TemplateRef> {
    static std::string Kind() { return "template"; }
    static void Load(TemplateRef& f, const Json& v, LoadContext& ctx);
    static void Copy(const TemplateRef& s, TemplateRef& d, const CloneContext&) { d = s; }
    static void Save(const TemplateRef& f, Json& out, const SaveContext&) { out = f.Path(); }
};

template <>
struct FieldTraits<DeferredTemplateRef> {
    static std::string Kind() { return "template"; }
    static void Load(DeferredTemplateRef& f, const Json& v, LoadContext& ctx);
    static void Copy(const DeferredTemplateRef& s, DeferredTemplateRef& d, const CloneContext&) { d = s; }
    static void Save(const DeferredTemplateRef& f, Json& out, const SaveContext&) { out = f.Path(); }
};

// ----- authored callback lists: [{"target": path, "method": "Explode", "argument": 1.5}]
void LoadPersistentCalls(std::vector<PersistentCall>& calls, const Json& v, LoadContext& ctx);
void SavePersistentCalls(const std::vector<PersistentCall>& calls, Json& out, const SaveContext& ctx);
template <class... A>
struct FieldTraits<CallbackList<A...>> {
    static std::string Kind() { return "callbacks"; }
    static void Load(CallbackList<A...>& f, const Json& v, LoadContext& ctx) {
        LoadPersistentCalls(f.persistent, v, ctx);
    }
    // Only the authored calls are copied; whatever else the destination list holds stays as it is.
    // The calls are copied whole first, and then each live target is remapped, so that the copy
    // does not call into the source's components. Remap must return a Component or null here.
    static void Copy(const CallbackList<A...>& s, CallbackList<A...>& d, const CloneContext& ctx) {
        d.persistent = s.persistent;
        for (auto& p : d.persistent)
            if (Component* c = p.target.Get()) p.target = static_cast<Component*>(ctx.Remap(c));
    }
    static void Save(const CallbackList<A...>& f, Json& out, const SaveContext& ctx) {
        SavePersistentCalls(f.persistent, out, ctx);
    }
};

// ----- lists
template <class T>
struct FieldTraits<std::vector<T>> {
    static std::string Kind() { return "list of " + FieldTraits<T>::Kind(); }
    // The list takes the JSON list's length, and element i always comes from entry i. A bad entry
    // is reported and keeps its place with the default value: for ints, [1, "x", 3] loads as 1, 0,
    // 3. A value that is no list leaves the field as it was. The pushed "[i]" lets a message name
    // the element.
    static void Load(std::vector<T>& f, const Json& v, LoadContext& ctx) {
        if (!v.is_array()) {
            ctx.Error("expected a list, found " + JsonKind(v));
            return;
        }
        // Clearing before the resize makes every element start from its default. With resize
        // alone, old elements would stay, and a struct entry that omits a field would show the old
        // element's value.
        f.clear();
        f.resize(v.size());
        for (size_t i = 0; i < v.size(); ++i) {
            ctx.PushField("[" + std::to_string(i) + "]");
            FieldTraits<T>::Load(f[i], v[i], ctx);
            ctx.PopField();
        }
    }
    // s and d must be different lists, since d is emptied before s is read. Elements are copied
    // through their own traits, so that references inside a list are remapped too.
    static void Copy(const std::vector<T>& s, std::vector<T>& d, const CloneContext& ctx) {
        d.clear();
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) FieldTraits<T>::Copy(s[i], d[i], ctx);
    }
    static void Save(const std::vector<T>& f, Json& out, const SaveContext& ctx) {
        out = Json::array();
        for (const auto& e : f) {
            Json j;
            FieldTraits<T>::Save(e, j, ctx);
            out.push_back(std::move(j));
        }
    }
};

// ----- plain structs with a table of their own
template <class T>
struct StructFieldTraits {
    static std::string Kind() { return StructInfo<T>().shortName; }
    static void Load(T& f, const Json& v, LoadContext& ctx) {
        if (!v.is_object()) {
            ctx.Error("expected an object, found " + JsonKind(v));
            return;
        }
        // The table takes an untyped pointer and its entries cast it back to T, so the table and
        // the object must belong to the same type.
        LoadFields(StructInfo<T>(), &f, v, ctx);
    }
    static void Copy(const T& s, T& d, const CloneContext& ctx) { CopyFields(StructInfo<T>(), &s, &d, ctx); }
    static void Save(const T& f, Json& out, const SaveContext& ctx) { SaveFields(StructInfo<T>(), &f, out, ctx); }
};

// Structs opt in by declaring `using Reflected = void;` (and registering with RegisterStruct).
template <class T>
struct FieldTraits<T, std::void_t<typename T::Reflected>> : StructFieldTraits<T> {};

// ----- the table builder
template <class Owner, class M>
class MemberField : public FieldAccess {
public:
    explicit MemberField(M Owner::*m) : member(m) {}
    // o must be a pointer that was made from an Owner*. A pointer to a base part turned into void*
    // could have another address, and the cast back would not notice.
    void Load(void* o, const Json& v, LoadContext& ctx) const override {
        FieldTraits<M>::Load(static_cast<Owner*>(o)->*member, v, ctx);
    }
    void Copy(const void* s, void* d, const CloneContext& ctx) const override {
        FieldTraits<M>::Copy(static_cast<const Owner*>(s)->*member, static_cast<Owner*>(d)->*member, ctx);
    }
    void Save(const void* o, Json& out, const SaveContext& ctx) const override {
        FieldTraits<M>::Save(static_cast<const Owner*>(o)->*member, out, ctx);
    }
    std::string KindName() const override { return FieldTraits<M>::Kind(); }

protected:
    M Owner::*member;
};

// A number field with an authored range, for counts and rates that size a loop or an
// allocation: a value outside it is reported and the field keeps what it had.
template <class Owner, class M>
class RangedField final : public MemberField<Owner, M> {
public:
    // Only loading checks the range, and both ends are allowed. Copy and Save come from
    // MemberField and pass on whatever value the field holds.
    RangedField(M Owner::*m, M lo, M hi) : MemberField<Owner, M>(m), min(lo), max(hi) {}
    void Load(void* o, const Json& v, LoadContext& ctx) const override {
        // `this->` is needed because member sits in a base class that depends on the template
        // parameters, where a bare name is not looked up.
        FieldTraits<M>::LoadRange(static_cast<Owner*>(o)->*(this->member), min, max, v, ctx);
    }

private:
    M min;
    M max;
};

// A base type's field, reached through the derived type.
template <class Derived, class Base>
class InheritedField final : public FieldAccess {
public:
    // Borrows the base table's accessor without owning it, so the base type's entry has to live as
    // long as this one.
    explicit InheritedField(const FieldAccess* inner) : inner(inner) {}
    void Load(void* o, const Json& v, LoadContext& ctx) const override {
        // Two casts on purpose: the void pointer stands for a Derived, and only the step from
        // Derived to Base moves the address to where the Base part lies.
        inner->Load(static_cast<Base*>(static_cast<Derived*>(o)), v, ctx);
    }
    void Copy(const void* s, void* d, const CloneContext& ctx) const override {
        inner->Copy(static_cast<const Base*>(static_cast<const Derived*>(s)),
                    static_cast<Base*>(static_cast<Derived*>(d)), ctx);
    }
    void Save(const void* o, Json& out, const SaveContext& ctx) const override {
        inner->Save(static_cast<const Base*>(static_cast<const Derived*>(o)), out, ctx);
    }
    std::string KindName() const override { return inner->KindName(); }

private:
    const FieldAccess* inner;
};

// Fills one TypeInfo, which it refers to and does not own. Entries are kept in the order of the
// calls, and each call returns the builder so that calls can be chained.
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info(info) {}

    template <class M>
    TypeBuilder& Field(const char* name, M T::*member) {
        // The member's type M is deduced from the pointer and fixes the FieldTraits used, so
        // loading a field later needs no lookup by type.
        info.fields.push_back(FieldInfo{name, std::make_unique<MemberField<T, M>>(member)});
        return *this;
    }
    // A number that must lie in [min, max].
    template <class M>
    TypeBuilder& Field(const char* name, M T::*member, std::type_identity_t<M> min, std::type_identity_t<M> max) {
        // type_identity_t keeps min and max out of the deduction, so M comes from the member alone
        // and a plain 0 can be the limit of a float field.
        static_assert(std::is_arithmetic_v<M> && !std::is_same_v<M, bool>, "a range needs a number field");
        info.fields.push_back(FieldInfo{name, std::make_unique<RangedField<T, M>>(member, min, max)});
        return *this;
    }
    // Takes over the fields and methods of the base type, ahead of this type's own, as soon as the
    // base is registered (before or after this type).
    template <class B>
    TypeBuilder& Base() {
        info.baseType = typeid(B);
        // Runs later, with this type's table as self and the base's as b, so it captures nothing.
        // It builds new lists with the base's entries in front: base fields a and b and an own
        // field c give a, b, c.
        info.joinBase = [](TypeInfo& self, const TypeInfo& b) {
            std::vector<FieldInfo> fields;
            // The wrappers point at accessors on the heap, owned by b's entries. Moving those
            // entries to another list, as b's own join does, leaves the accessors where they are,
            // so the pointers stay valid.
            for (const auto& f : b.fields)
                fields.push_back(FieldInfo{f.name, std::make_unique<InheritedField<T, B>>(f.access.get())});
            std::vector<MethodInfo> methods;
            for (const auto& m : b.methods) {
                // The callable is copied into the wrapper, which therefore holds no reference to
                // the base's method list.
                auto call = m.call;
                methods.push_back(MethodInfo{m.name, m.argKind, [call](void* o, const CallArg& a) {
                                                 call(static_cast<B*>(static_cast<T*>(o)), a);
                                             }});
            }
            // This type's own entries are moved, not copied, since each one owns its accessor.
            for (auto& f : self.fields) fields.push_back(std::move(f));
            for (auto& m : self.methods) methods.push_back(std::move(m));
            self.fields = std::move(fields);
            self.methods = std::move(methods);
        };
        return *this;
    }
    // A kind of the base for typed references and IsA, with none of its fields or methods.
    template <class B>
    TypeBuilder& BaseWithoutFields() {
        // There is room for one base: a later call of Base or BaseWithoutFields replaces an
        // earlier one. The null joinBase means that there is nothing to take over.
        info.baseType = typeid(B);
        info.joinBase = nullptr;
        return *this;
    }
    TypeBuilder& Method(const char* name, void (T::*fn)()) {
        // Kind 0 marks a method without a parameter; an argument passed to it is ignored.
        info.methods.push_back(MethodInfo{name, 0, [fn](void* o, const CallArg&) { (static_cast<T*>(o)->*fn)(); }});
        return *this;
    }
    template <class A>
    TypeBuilder& Method(const char* name, void (T::*fn)(A)) {
        using V = std::decay_t<A>;
        // 1 is bool, 2 is int, 3 is float and 4 is any other type. The decay strips const and
        // references first, so a `const std::string&` parameter is held as std::string and gets 4.
        constexpr int kind = std::is_same_v<V, bool> ? 1 : std::is_same_v<V, int> ? 2 : std::is_same_v<V, float> ? 3 : 4;
        // The argument must hold exactly V. With any other type in it get_if gives null and the
        // method is not called: an int is not converted for a float parameter here. A V that is
        // not among CallArg's types does not compile.
        info.methods.push_back(MethodInfo{name, kind, [fn](void* o, const CallArg& a) {
                                              if (const V* v = std::get_if<V>(&a)) (static_cast<T*>(o)->*fn)(*v);
                                          }});
        return *this;
    }
    TypeInfo& Info() { return info; }

private:
    TypeInfo& info;
};

std::string ShortName(const std::string& name);

namespace Detail {
// Adds T once: `makers` fills in how to make and find one of T, then T's fields are reflected and
// the types that waited for T as their base join.
template <class T, class Makers>
TypeInfo& RegisterType(const std::string& name, TypeKind kind, Makers makers) {
    // A second registration of T returns the first entry unchanged: the new name is ignored, and
    // neither makers nor Reflect runs again.
    if (const TypeInfo* t = TypeRegistry::Get().Find(typeid(T))) return const_cast<TypeInfo&>(*t);
    TypeInfo info;
    info.name = name;
    info.shortName = ShortName(name);
    info.type = typeid(T);
    info.kind = kind;
    makers(info);
    TypeInfo& added = TypeRegistry::Get().Add(std::move(info));
    // info has been moved from, so the builder must write to the registry's entry. T is already in
    // the registry at this point, so registering T again from within Reflect ends at the check
    // above instead of recursing.
    TypeBuilder<T> b(added);
    T::Reflect(b);
    // Has to follow Reflect: a type that waits for T wraps the fields and methods T has at that
    // moment, and would miss those added later.
    TypeRegistry::Get().JoinWaitingTypes();
    return added;
}
}  // namespace Detail

// Registration. `name` is the namespace-qualified name used in content files ("Zo.Managers.MainManager").
template <class T>
TypeInfo& RegisterComponent(const std::string& name) {
    return Detail::RegisterType<T>(name, TypeKind::Component, [](TypeInfo& info) {
        // An abstract component gets no maker but still has a table, so it can serve as a base and
        // as the type of a reference.
        if constexpr (!std::is_abstract_v<T>) info.createComponent = [] { return Component::Make<T>(); };
        // The result has to be made from a T*, since the field accessors cast the void pointer
        // straight back to T. A component that is not a T gives null.
        info.fromComponent = [](Component* c) -> void* { return dynamic_cast<T*>(c); };
    });
}
template <class T>
TypeInfo& RegisterAsset(const std::string& name) {
    return Detail::RegisterType<T>(name, TypeKind::Asset, [](TypeInfo& info) {
        // As with components, an abstract asset type is registered without a maker.
        if constexpr (!std::is_abstract_v<T>) info.createAsset = [] { return std::make_unique<T>(); };
        info.fromAsset = [](DataAsset* a) -> void* { return dynamic_cast<T*>(a); };
    });
}
template <class T>
TypeInfo& RegisterStruct(const std::string& name) {
    // Needs neither maker nor finder: a struct lives inside its owner, and StructFieldTraits hands
    // its address to the table directly.
    return Detail::RegisterType<T>(name, TypeKind::Struct, [](TypeInfo&) {});
}
template <class E>
void RegisterEnum(const std::string& name, std::vector<std::pair<std::string, int>> values) {
    // The first registration wins; a later one with other names or values has no effect.
    if (TypeRegistry::Get().FindEnum(typeid(E))) return;
    TypeRegistry::Get().AddEnum(typeid(E), EnumInfo{name, std::move(values)});
}

}  // namespace Platform
