/*
 * Holds the parts of field loading and saving that need no template: numbers, enums, vectors,
 * colours, layer masks, templates, object paths and callback lists. The loaders check the JSON
 * kind first, then the range, and report a mismatch to the LoadContext with JsonKind's wording of
 * what was found. The number loaders share two readers, WholeNumber and WholeUnsignedNumber, which
 * decide whether a JSON value is a whole number that fits. The callback loader leans on
 * LoadRefObject for its targets and on the type registry for their methods.
 */
#include "platform/core/Reflection.h"

#include <cmath>

namespace Platform {

namespace {

// 2^63 exactly: doubles from -2^63 up to (not including) this convert to int64 safely.
constexpr double TwoTo63 = 9223372036854775808.0;

// True for 3.0 and false for 1.5, for an infinity, and for an int, which has a JSON kind of its
// own.
bool IsWholeFloat(const Json& v) {
    if (!v.is_number_float()) return false;
    const double d = v.get<double>();
    return std::isfinite(d) && std::trunc(d) == d;
}

}  // namespace

std::optional<std::int64_t> WholeNumber(const Json& v) {
    // Unsigned comes first because is_number_integer is true for unsigned values too, and reading
    // 9223372036854775808 straight as int64 would wrap to a negative number.
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    if (v.is_number_integer()) return v.get<std::int64_t>();
    if (IsWholeFloat(v)) {
        const double d = v.get<double>();
        // The upper bound is exclusive: int64 ends at 2^63 - 1, which a double cannot hold, so the
        // next double up is 2^63 itself. Converting a double outside the range is undefined, hence
        // the test before the cast.
        if (d >= -TwoTo63 && d < TwoTo63) return static_cast<std::int64_t>(d);
    }
    return std::nullopt;
}

std::optional<std::uint64_t> WholeUnsignedNumber(const Json& v) {
    if (v.is_number_unsigned()) return v.get<std::uint64_t>();
    // Here only signed values are left. A negative one has no unsigned form and gives none.
    if (v.is_number_integer()) {
        const auto i = v.get<std::int64_t>();
        if (i < 0) return std::nullopt;
        return static_cast<std::uint64_t>(i);
    }
    if (IsWholeFloat(v)) {
        const double d = v.get<double>();
        // 2 * TwoTo63 is 2^64, one past the largest uint64, so again the upper bound is exclusive.
        if (d >= 0 && d < 2 * TwoTo63) return static_cast<std::uint64_t>(d);
    }
    return std::nullopt;
}

namespace {

// Shared body of both LoadWholeNumber overloads; `read` is the reader that matches I. Two failures
// get two messages: a wrong kind or a fraction is "expected an int", while a whole number that the
// reader or the limits refuse names the range. With limits 0 to 255, 1.5 gives the first message,
// 300 and -1 the second, and 7.0 loads as 7.
template <class I>
bool LoadWhole(I& out, I min, I max, std::optional<I> (*read)(const Json&), const Json& v, LoadContext& ctx) {
    if (!v.is_number_integer() && !IsWholeFloat(v)) {
        ctx.Error("expected an int, found " + JsonKind(v));
        return false;
    }
    const std::optional<I> x = read(v);
    if (!x || *x < min || *x > max) {
        ctx.Error("expected an int from " + std::to_string(min) + " to " + std::to_string(max) + ", found " +
                  JsonKind(v));
        return false;
    }
    out = *x;
    return true;
}

}  // namespace

bool LoadWholeNumber(std::int64_t& out, std::int64_t min, std::int64_t max, const Json& v, LoadContext& ctx) {
    return LoadWhole(out, min, max, &WholeNumber, v, ctx);
}

bool LoadWholeNumber(std::uint64_t& out, std::uint64_t min, std::uint64_t max, const Json& v, LoadContext& ctx) {
    return LoadWhole(out, min, max, &WholeUnsignedNumber, v, ctx);
}

bool LoadNumber(double& out, double min, double max, const Json& v, LoadContext& ctx) {
    if (!v.is_number()) {
        ctx.Error("expected a number, found " + JsonKind(v));
        return false;
    }
    const double x = v.get<double>();
    // Written as a negated "inside" test so that NaN, for which every comparison is false, is
    // refused as well.
    if (!(x >= min && x <= max)) {
        // Json's dump prints the shortest form of a double, where std::to_string would give six
        // fixed decimals and a very long row of digits for the largest float.
        ctx.Error("expected a number from " + Json(min).dump() + " to " + Json(max).dump() + ", found " + JsonKind(v));
        return false;
    }
    out = x;
    return true;
}

// Scalars carry their value in the text. Lists and objects are only named, so a message does not
// grow with the content it complains about.
std::string JsonKind(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a bool (" + v.dump() + ")";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "an int (" + v.dump() + ")";
        case Json::value_t::number_float: return "a number (" + v.dump() + ")";
        case Json::value_t::string: return "a string (" + v.dump() + ")";
        case Json::value_t::array: return "a list";
        case Json::value_t::object: return "an object";
        default: return "something else";
    }
}

// The part after the last dot: "Zo.Managers.MainManager" gives "MainManager". A name without a dot
// comes back whole.
std::string ShortName(const std::string& name) {
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

// Looks the enum up on each call, so one that is registered after the field that uses it still
// shows its name.
std::string EnumKind(std::type_index type) {
    const EnumInfo* e = TypeRegistry::Get().FindEnum(type);
    return e ? e->name : std::string("enum");
}

// Takes an int or a name. For a registered enum the int must be one of the listed values, so a
// combination of flags passes only if it is listed itself. An unregistered enum takes whatever int
// fits and no names. A float is refused even when whole, such as 2.0.
bool LoadEnum(std::type_index type, int& out, const Json& v, LoadContext& ctx) {
    const EnumInfo* e = TypeRegistry::Get().FindEnum(type);
    if (v.is_number_integer()) {
        const std::optional<std::int64_t> x = WholeNumber(v);
        // The range test has to come before the cast to int below: 4294967297 would otherwise be
        // cut down to 1 and could pass for a listed value.
        const bool fits = x && *x >= std::numeric_limits<int>::min() && *x <= std::numeric_limits<int>::max();
        if (!fits || (e && !e->NameOf(static_cast<int>(*x)))) {
            ctx.Error("expected a value of " + (e ? e->name : std::string("the enumeration")) + ", found " +
                      JsonKind(v));
            return false;
        }
        out = static_cast<int>(*x);
        return true;
    }
    if (v.is_string() && e) {
        if (e->ValueOf(v.get<std::string>(), out)) return true;
        std::string names;
        for (const auto& n : e->values) names += (names.empty() ? "" : ", ") + n.first;
        ctx.Error("expected one of " + names + ", found " + JsonKind(v));
        return false;
    }
    ctx.Error("expected a name of " + (e ? e->name : std::string("the enumeration")) + ", found " + JsonKind(v));
    return false;
}

// Falls back to the number when the enum is unregistered or the value has no name; LoadEnum reads
// such a number back for an unregistered enum.
void SaveEnum(std::type_index type, int value, Json& out) {
    const EnumInfo* e = TypeRegistry::Get().FindEnum(type);
    const std::string* n = e ? e->NameOf(value) : nullptr;
    out = n ? Json(*n) : Json(value);
}

// Needs a list of exactly n entries. With n = 4 and three entries the message reads "expected [x,
// y, z, w], found a list of 3". The first loop checks each entry and the second writes, so a bad
// last entry cannot leave out half changed.
bool LoadFloats(float* out, int n, const Json& v, LoadContext& ctx, const char* what) {
    if (!v.is_array() || v.size() != static_cast<size_t>(n)) {
        ctx.Error(std::string("expected ") + what + ", found " + JsonKind(v) +
                  (v.is_array() ? " of " + std::to_string(v.size()) : std::string()));
        return false;
    }
    constexpr double FloatMax = std::numeric_limits<float>::max();
    for (int i = 0; i < n; ++i) {
        const Json& x = v[static_cast<size_t>(i)];
        if (!x.is_number()) {
            ctx.Error(std::string("expected ") + what + " of numbers, found " + JsonKind(x));
            return false;
        }
        // A double beyond the float range must not reach the cast below, where the conversion
        // would be undefined.
        if (std::fabs(x.get<double>()) > FloatMax) {
            ctx.Error(std::string("expected ") + what + " of numbers from " + Json(-FloatMax).dump() + " to " +
                      Json(FloatMax).dump() + ", found " + JsonKind(x));
            return false;
        }
    }
    for (int i = 0; i < n; ++i) out[i] = static_cast<float>(v[static_cast<size_t>(i)].get<double>());
    return true;
}

// Four numbers are taken as a raw quaternion and normalised, as hand-written values are seldom of
// unit length. Everything else goes down the Euler path, so a list of the wrong length is reported
// as bad Euler angles.
void FieldTraits<Quaternion>::Load(Quaternion& f, const Json& v, LoadContext& ctx) {
    if (v.is_array() && v.size() == 4) {
        float q[4] = {0, 0, 0, 1};
        if (LoadFloats(q, 4, v, ctx, "[x, y, z, w]")) f = Quaternion{q[0], q[1], q[2], q[3]}.Normalized();
        return;
    }
    float e[3] = {0, 0, 0};
    if (LoadFloats(e, 3, v, ctx, "Euler angles [x, y, z]")) f = Quaternion::Euler(e[0], e[1], e[2]);
}

// Writes Euler angles whichever form was loaded, so a rotation authored as four numbers comes back
// out as three.
void FieldTraits<Quaternion>::Save(const Quaternion& f, Json& out, const SaveContext&) {
    Vector3 e = f.EulerAngles();
    out = Json::array({e.x, e.y, e.z});
}

void FieldTraits<Color>::Load(Color& f, const Json& v, LoadContext& ctx) {
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        if (s.size() == 7 || s.size() == 9) {
            if (s[0] == '#') {
                // stoul throws when it finds no hex number; the empty catch then lets control run
                // on to the shared error below.
                try {
                    unsigned long bits = std::stoul(s.substr(1), nullptr, 16);
                    // Six digits get an opaque alpha byte, so both lengths unpack alike: "#FF8000"
                    // becomes FF8000FF, which gives r = 1, g = 128/255 or about 0.5, b = 0 and a =
                    // 1.
                    if (s.size() == 7) bits = (bits << 8) | 0xFF;
                    f = Color{((bits >> 24) & 0xFF) / 255.0f, ((bits >> 16) & 0xFF) / 255.0f,
                              ((bits >> 8) & 0xFF) / 255.0f, (bits & 0xFF) / 255.0f};
                    return;
                } catch (...) {
                }
            }
        }
        ctx.Error("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found " + JsonKind(v));
        return;
    }
    if (v.is_array() && v.size() == 3) {
        float c[3] = {f.r, f.g, f.b};
        // Three numbers set alpha to 1; the field's earlier alpha is not kept.
        if (LoadFloats(c, 3, v, ctx, "[r, g, b]")) f = Color{c[0], c[1], c[2], 1.0f};
        return;
    }
    // Whatever is neither a string nor a list of three lands here, so an object or a lone number
    // is reported as "expected [r, g, b, a]".
    float c[4] = {f.r, f.g, f.b, f.a};
    if (LoadFloats(c, 4, v, ctx, "[r, g, b, a]")) f = Color{c[0], c[1], c[2], c[3]};
}

void FieldTraits<LayerMask>::Load(LayerMask& f, const Json& v, LoadContext& ctx) {
    if (v.is_number_integer()) {
        // The raw bits, also as the signed 32-bit number they may have been written as (-1 is all).
        const std::optional<std::int64_t> bits = WholeNumber(v);
        if (!bits || *bits < std::numeric_limits<std::int32_t>::min() || *bits > std::numeric_limits<std::uint32_t>::max()) {
            ctx.Error("expected a list of layer names or the bits as an int from -2147483648 to 4294967295, found " +
                      JsonKind(v));
            return;
        }
        // The cast wraps modulo 2^32, so -1 and 4294967295 both set all 32 bits.
        f = LayerMask(static_cast<uint32_t>(*bits));
        return;
    }
    if (v.is_string() && v.get<std::string>() == "Everything") {
        f = LayerMask::Everything();
        return;
    }
    if (!v.is_array()) {
        ctx.Error("expected a list of layer names, found " + JsonKind(v));
        return;
    }
    // Entries are judged one by one: a bad one is reported and skipped, and the mask is still set
    // from the others. Layers 3 and 8 give 8 + 256 = 264, and an empty list gives an empty mask.
    uint32_t bits = 0;
    for (const auto& n : v) {
        int layer = n.is_string() ? Layers::NameToLayer(n.get<std::string>()) : -1;
        if (layer < 0) ctx.Error("expected a layer name, found " + JsonKind(n));
        else bits |= 1u << layer;
    }
    f = LayerMask(bits);
}

// Writes names as long as each layer in the mask has one. The first unnamed layer replaces the
// list built so far with the raw bits, since a name list would lose that layer.
void FieldTraits<LayerMask>::Save(const LayerMask& f, Json& out, const SaveContext&) {
    out = Json::array();
    for (int i = 0; i < 32; ++i)
        if (f.Contains(i)) {
            const std::string& n = Layers::LayerToName(i);
            if (n.empty()) {
                out = f.value;  // an unnamed layer: keep the bits
                return;
            }
            out.push_back(n);
        }
}

namespace {
// A template field's path: null reads as unset (an empty path), anything but a string is an error
// of the field (false: the field is left as it was).
bool TemplatePath(const Json& v, LoadContext& ctx, std::string& path) {
    if (v.is_null()) {
        path.clear();
        return true;
    }
    if (!v.is_string()) {
        ctx.Error("expected a template path, found " + JsonKind(v));
        return false;
    }
    path = v.get<std::string>();
    return true;
}
}  // namespace

// Resolves the template during the load. A path that does not resolve leaves the field unset,
// whereas a value of the wrong kind leaves it as it was.
void FieldTraits<TemplateRef>::Load(TemplateRef& f, const Json& v, LoadContext& ctx) {
    std::string path;
    if (!TemplatePath(v, ctx, path)) return;
    GameObject* root = path.empty() && v.is_null() ? nullptr : ctx.ResolveTemplate(path);
    f = root ? TemplateRef(root, path) : TemplateRef();
}

void FieldTraits<DeferredTemplateRef>::Load(DeferredTemplateRef& f, const Json& v, LoadContext& ctx) {
    std::string path;
    if (!TemplatePath(v, ctx, path)) return;
    if (path.empty()) {
        f = DeferredTemplateRef();
    } else if (TemplateSource* source = ctx.Templates()) {
        // With a template source at hand only the source and the path are passed on, and no
        // template is resolved here. Without one, the path is resolved at once, as for a
        // TemplateRef.
        f = DeferredTemplateRef(source, std::move(path));
    } else {
        GameObject* root = ctx.ResolveTemplate(path);
        f = root ? DeferredTemplateRef(root, std::move(path)) : DeferredTemplateRef();
    }
}

// Accepts a bare path string or an object with "path" and an optional "index"; index is 0 unless
// given. Each null return has already been reported, so callers just stop.
GameObject* LoadRefObject(const Json& v, LoadContext& ctx, int& index) {
    index = 0;
    const Json* path = &v;
    if (v.is_object()) {
        auto p = v.find("path");
        if (p == v.end()) {
            ctx.Error("expected {\"path\": ...}, found an object without a path");
            return nullptr;
        }
        path = &*p;
        if (auto i = v.find("index"); i != v.end()) {
            const std::optional<std::int64_t> x = WholeNumber(*i);
            // The kind is tested besides the value because WholeNumber would also accept 1.0,
            // which is not wanted as an index.
            if (!i->is_number_integer() || !x || *x < 0 || *x > std::numeric_limits<int>::max()) {
                ctx.Error("expected a component index 0 or more, found " + JsonKind(*i));
                return nullptr;
            }
            index = static_cast<int>(*x);
        }
    }
    if (!path->is_string()) {
        ctx.Error("expected a path to an object, found " + JsonKind(*path));
        return nullptr;
    }
    GameObject* go = ctx.ResolvePath(path->get<std::string>());
    if (!go) ctx.Error("expected an object at path '" + path->get<std::string>() + "', found none");
    return go;
}

// Fills the list anew, one call for each entry whose target and method are found. A bad entry is
// reported and left out, so positions in calls can differ from those in the JSON. Each PushField
// needs its PopField on every way out of the loop body, or later messages would name the wrong
// field.
void LoadPersistentCalls(std::vector<PersistentCall>& calls, const Json& v, LoadContext& ctx) {
    if (!v.is_array()) {
        ctx.Error("expected a list of calls, found " + JsonKind(v));
        return;
    }
    // Cleared only once v is known to be a list; a value of another kind keeps the old calls.
    calls.clear();
    for (size_t i = 0; i < v.size(); ++i) {
        const Json& c = v[i];
        ctx.PushField("[" + std::to_string(i) + "]");
        if (!c.is_object() || !c.contains("target") || !c.contains("method") || !c["method"].is_string()) {
            ctx.Error("expected {\"target\", \"type\", \"method\"}, found " + JsonKind(c));
            ctx.PopField();
            continue;
        }
        int index = 0;
        GameObject* go = LoadRefObject(c["target"], ctx, index);
        if (!go) {
            ctx.PopField();
            continue;
        }
        std::string method = c["method"].get<std::string>();
        Component* target = nullptr;
        const TypeInfo* wanted = nullptr;
        if (auto t = c.find("type"); t != c.end() && t->is_string()) {
            wanted = TypeRegistry::Get().FindByName(t->get<std::string>());
            if (!wanted) ctx.Error("expected a component type, found unknown type " + t->dump());
        }
        // The first component in object order that has the method, and is of the wanted type if
        // one was found, becomes the target. Components without type info cannot be asked for
        // methods and are passed over.
        for (const auto& comp : go->Components()) {
            const TypeInfo* ti = comp->GetTypeInfo();
            if (!ti || (wanted && !ti->IsA(*wanted))) continue;
            if (ti->FindMethod(method)) {
                target = comp.get();
                break;
            }
        }
        if (!target) {
            ctx.Error("expected a component with method '" + method + "' on '" + go->GetName() + "', found none");
            ctx.PopField();
            continue;
        }
        PersistentCall call;
        call.target = target;
        call.method = method;
        if (auto a = c.find("argument"); a != c.end()) {
            call.hasArgument = true;
            // The JSON kind picks the argument's type: true is a bool, 2 an int, 2.0 a float and
            // "2" a string. Ints are tested before is_number, which is true for them too. Null, a
            // list or an object counts as no argument.
            if (a->is_boolean()) call.argument = a->get<bool>();
            else if (a->is_number_integer()) {
                const std::optional<std::int64_t> x = WholeNumber(*a);
                if (x && *x >= std::numeric_limits<int>::min() && *x <= std::numeric_limits<int>::max()) {
                    call.argument = static_cast<int>(*x);
                } else {
                    ctx.PushField("argument");
                    ctx.Error("expected an int from -2147483648 to 2147483647, found " + JsonKind(*a));
                    ctx.PopField();
                    // The call itself stays in the list, just without its argument.
                    call.hasArgument = false;
                }
            } else if (a->is_number()) {
                if (std::fabs(a->get<double>()) <= std::numeric_limits<float>::max()) {
                    call.argument = static_cast<float>(a->get<double>());
                } else {
                    ctx.PushField("argument");
                    ctx.Error("expected a number within the float range, found " + JsonKind(*a));
                    ctx.PopField();
                    call.hasArgument = false;
                }
            }
            else if (a->is_string()) call.argument = a->get<std::string>();
            else call.hasArgument = false;
        }
        calls.push_back(std::move(call));
        ctx.PopField();
    }
}

// Writes the form that LoadPersistentCalls reads. The type name is that of the component itself,
// so that loading can tell it from others on the same object.
void SavePersistentCalls(const std::vector<PersistentCall>& calls, Json& out, const SaveContext& ctx) {
    out = Json::array();
    for (const auto& c : calls) {
        Json j;
        Component* t = c.target.Get();
        j["target"] = t ? Json(ctx.PathOf(t->GetGameObject())) : Json(nullptr);
        if (t && t->GetTypeInfo()) j["type"] = t->GetTypeInfo()->name;
        j["method"] = c.method;
        if (c.hasArgument)
            std::visit(
                [&](const auto& a) {
                    using A = std::decay_t<decltype(a)>;
                    // monostate, the empty argument, has no JSON form, so this branch must be
                    // dropped at compile time.
                    if constexpr (!std::is_same_v<A, std::monostate>) j["argument"] = a;
                },
                c.argument);
        out.push_back(std::move(j));
    }
}

}  // namespace Platform

