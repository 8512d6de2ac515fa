/*
 * Keeps a material's named colours in one list that reflection and the run-time calls share.
 * Loading and saving pass each colour on to FieldTraits<Color>. SetColor, GetColor and HasProperty
 * search from the front, so a name's first entry is the one that counts.
 */
#include "platform/render/Material.h"

#include "platform/core/Reflection.h"

namespace Platform {

// Colour tables read as a JSON object of property name -> colour.
template <>
struct FieldTraits<MaterialColors> {
    static std::string Kind() { return "map of Color"; }
    static void Load(MaterialColors& f, const Json& v, LoadContext& ctx) {
        if (!v.is_object()) {
            ctx.Error("expected an object of colours, found " + JsonKind(v));
            return;
        }
        // Loaded entries replace the list instead of merging with it; a value that is no object
        // has returned above and leaves the old entries alone.
        f.entries.clear();
        for (auto it = v.begin(); it != v.end(); ++it) {
            ctx.PushField(it.key());
            Color c = Color::white();
            FieldTraits<Color>::Load(c, it.value(), ctx);
            f.entries.emplace_back(it.key(), c);
            ctx.PopField();
        }
    }
    static void Copy(const MaterialColors& s, MaterialColors& d, const CloneContext&) { d = s; }
    static void Save(const MaterialColors& f, Json& out, const SaveContext& ctx) {
        out = Json::object();
        for (const auto& [name, c] : f.entries) FieldTraits<Color>::Save(c, out[name], ctx);
    }
};

void Material::Reflect(TypeBuilder<Material>& t) { t.Field("shader", &Material::shader).Field("colors", &Material::colors); }

void Material::SetColor(std::string_view property, Color value) {
    for (auto& [name, c] : colors.entries)
        if (name == property) {
            c = value;
            return;
        }
    colors.entries.emplace_back(std::string(property), value);
}

Color Material::GetColor(std::string_view property) const {
    for (const auto& [name, c] : colors.entries)
        if (name == property) return c;
    // Looks the same as a stored clear colour; HasProperty tells the two apart.
    return Color::clear();
}

bool Material::HasProperty(std::string_view property) const {
    for (const auto& e : colors.entries)
        if (e.first == property) return true;
    return false;
}

std::unique_ptr<Material> Material::CreateInstance() const {
    auto m = std::make_unique<Material>();
    m->SetName(GetName() + " (Instance)");
    m->shader = shader;
    // The list is copied by value, so SetColor on the instance leaves this material as it was.
    m->colors = colors;
    return m;
}

}  // namespace Platform
