/*
 * Turns the JSON of a scene or template into game objects in two passes. BuildObject and
 * BuildInstance first create the tree, recursing through ReadChildren, while component "fields"
 * values are queued in pending. ReadFields then loads the queue, so a reference can name an object
 * that comes later in the file. Both passes share roots, which owns the top-level objects, and
 * location, which the scope guards change so that Error can say where reading stands. The queue
 * points into the JSON, so the document must stay alive and unchanged until ReadFields is done.
 */
#include "platform/content/ContentReader.h"

#include <algorithm>

#include "platform/content/ContentDatabase.h"
#include "platform/core/GameObject.h"
#include "platform/core/Instantiate.h"
#include "platform/core/Layers.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"

namespace Platform {

// Replaces the error location for a while (the object being read, or a path that does not exist).
class ContentReader::Scope {
public:
    // The old location is moved into saved before the body overwrites it. The new one starts with
    // the fields given in where, so list positions of the enclosing object don't show up in errors
    // about this one.
    Scope(ContentReader& r, Location where) : reader(r), saved(std::move(r.location)) {
        reader.location = std::move(where);
    }
    // Keeps the object rather than its path: Where() asks for the path when an error is reported,
    // so a rename in between shows. The object must outlive the scope.
    Scope(ContentReader& r, const GameObject* object, std::string component = {})
        : Scope(r, Location{object, {}, std::move(component), {}}) {}
    // Restoring by move means nested scopes must end in reverse order, which local variables do by
    // themselves.
    ~Scope() { reader.location = std::move(saved); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    ContentReader& reader;
    Location saved;
};

namespace {

// Holds one name on the field path while it lives, so the many early returns and continues below
// can't leave a push without its pop.
class FieldScope {
public:
    FieldScope(LoadContext& c, std::string_view name) : ctx(c) { ctx.PushField(name); }
    ~FieldScope() { ctx.PopField(); }
    FieldScope(const FieldScope&) = delete;
    FieldScope& operator=(const FieldScope&) = delete;

private:
    LoadContext& ctx;
};

// The bracket matters to Where(), which puts no dot before such a part: "children" and Index(2)
// print as "children[2]".
std::string Index(size_t i) { return "[" + std::to_string(i) + "]"; }

// The parts are views into path, so its text must outlive them. Empty parts in front or in the
// middle are kept and a trailing slash adds none: "a//b/" gives "a", "", "b". Callers skip the
// empty ones.
std::vector<std::string_view> Split(std::string_view path) {
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        size_t slash = path.find('/');
        parts.push_back(path.substr(0, slash));
        if (slash == std::string_view::npos) break;
        path = path.substr(slash + 1);
    }
    return parts;
}

// Among children of the same name the first one wins. One that is being destroyed is passed over,
// so a live child behind it can still be found.
GameObject* ChildNamed(const GameObject* go, std::string_view name) {
    for (size_t i = 0; i < go->ChildCount(); ++i) {
        GameObject* c = go->GetChild(i);
        if (c->GetName() == name && !c->IsDestroying()) return c;
    }
    return nullptr;
}

// A path below `root` only ("" and "." are `root`), as override paths are.
GameObject* FindBelow(GameObject* root, std::string_view path) {
    GameObject* cur = root;
    for (std::string_view part : Split(path)) {
        if (part.empty() || part == ".") continue;
        // Refused even where the path would stay inside, as in "Body/../Wheel", so the search
        // can't climb out of root.
        if (part == "..") return nullptr;
        cur = ChildNamed(cur, part);
        if (!cur) return nullptr;
    }
    return cur;
}

// Levels in the hierarchy below and including `root`, counted without recursion.
int HierarchyHeight(const GameObject& root) {
    int height = 0;
    // A lone object counts as 1, matching how depth counts levels, so the two can be added in
    // BuildInstance.
    std::vector<std::pair<const GameObject*, int>> stack{{&root, 1}};
    while (!stack.empty()) {
        // Copies the entry, since pop_back destroys the original before it is used.
        const auto [go, level] = stack.back();
        stack.pop_back();
        height = std::max(height, level);
        for (size_t i = 0; i < go->ChildCount(); ++i) stack.emplace_back(go->GetChild(i), level + 1);
    }
    return height;
}

// "templates/Car1.json" and "templates/Car1" both give "Car1". The size test keeps a file called
// just ".json" from ending up with an empty name.
std::string StemOf(std::string_view path) {
    size_t slash = path.find_last_of('/');
    std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (file.size() > 5 && file.substr(file.size() - 5) == ".json") file = file.substr(0, file.size() - 5);
    return std::string(file);
}

}  // namespace

ContentReader::ContentReader(ContentDatabase& database, std::string displayFile, FileKind fileKind)
    : db(database), file(std::move(displayFile)), kind(fileKind) {}

ContentReader::~ContentReader() = default;

// For content that has no object to point at. It also drops the fields gathered so far, and with
// no object set, ResolvePath finds nothing for paths starting with "./" or "../".
void ContentReader::SetLocation(std::string objectPath, std::string component) {
    location = Location{nullptr, std::move(objectPath), std::move(component), {}};
}

// Object path "Car/Wheel", component "Motor" and fields "gears", "[1]", "ratio" give "Car/Wheel
// (Motor).gears[1].ratio".
std::string ContentReader::Where() const {
    std::string where = location.object ? location.object->Path() : location.objectPath;
    if (!location.component.empty()) where += " (" + location.component + ")";
    std::string fields;
    for (const auto& f : location.fields) {
        if (!fields.empty() && !f.empty() && f[0] != '[') fields += '.';
        fields += f;
    }
    if (!fields.empty()) {
        if (!where.empty() && fields[0] != '[') where += '.';
        where += fields;
    }
    return where;
}

// The count is also a signal: ReadCommon compares it before and after a load to learn whether a
// value read cleanly, so a loader has to report its failures through here.
void ContentReader::Error(std::string_view message) {
    ++errorCount;
    std::string where = Where();
    db.Report(file + ": " + (where.empty() ? std::string() : where + ": ") + std::string(message));
}

// An unknown key is reported but stops nothing; the known keys are still read. A value that isn't
// an object returns quietly because the callers have already checked for that.
void ContentReader::CheckKeys(const Json& j, std::initializer_list<std::string_view> allowed) {
    if (!j.is_object()) return;
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (auto a : allowed) known = known || it.key() == a;
        if (known) continue;
        std::string names;
        for (auto a : allowed) names += (names.empty() ? "" : ", ") + std::string(a);
        FieldScope f(*this, it.key());
        Error("expected one of " + names + ", found an unknown key");
    }
}

// ----- references

GameObject* ContentReader::ResolvePath(std::string_view path) {
    if (kind == FileKind::Asset || kind == FileKind::Project) return nullptr;  // no objects there
    GameObject* fileRoot = kind == FileKind::Template && !roots.empty() ? roots.front().get() : nullptr;
    // In a template a bare "." is the template root; in a scene it is the object being read.
    if (path.empty() || path == ".") return kind == FileKind::Template ? fileRoot : const_cast<GameObject*>(location.object);

    bool relative = path == ".." || path.starts_with("./") || path.starts_with("../");
    GameObject* cur = nullptr;
    bool atRoots = false;  // above the scene roots: the next name picks a root
    if (relative) {
        // Starts at the object being read, in templates too. So in a template "./Wheel" looks
        // below the current object, while a bare "." means the template root.
        cur = const_cast<GameObject*>(location.object);
        if (!cur) return nullptr;
    } else if (kind == FileKind::Template) {
        cur = fileRoot;
    } else {
        atRoots = true;
    }
    for (std::string_view part : Split(path)) {
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // Already above the roots, so there is no further level to climb to.
            if (atRoots) return nullptr;
            if (cur->GetParent()) cur = cur->GetParent();
            else if (kind == FileKind::Scene) {
                // From "Car/Wheel" in a scene, "../../Lamp" goes to Car, then above the roots, and
                // "Lamp" then picks a root by name.
                atRoots = true;
                cur = nullptr;
            } else {
                return nullptr;  // nothing above a template's root
            }
            continue;
        }
        if (atRoots) {
            cur = nullptr;
            // Searches the roots this reader has built, in file order, so the first of several
            // equal names wins.
            for (const auto& r : roots)
                if (r->GetName() == part) {
                    cur = r.get();
                    break;
                }
            atRoots = false;
        } else {
            // cur is null here only when a template has no root yet.
            cur = cur ? ChildNamed(cur, part) : nullptr;
        }
        if (!cur) return nullptr;
    }
    // A path that stops above the roots, such as ".." from a scene root, names no object.
    return atRoots ? nullptr : cur;
}

// ResolvePath returns null without a word, but a failure here is reported at the current location,
// with the reason the database gave.
DataAsset* ContentReader::ResolveAsset(std::string_view name, std::type_index type) {
    std::string why;
    DataAsset* a = db.FindAsset(name, type, why);
    if (!a) Error("expected an asset \"" + std::string(name) + "\", found none (" + why + ")");
    return a;
}

GameObject* ContentReader::ResolveTemplate(std::string_view path) {
    if (path.empty()) return nullptr;  // how an unset template field is written back
    std::string why;
    GameObject* t = db.FindTemplate(path, false, why);
    if (!t) Error("expected a template \"" + std::string(path) + "\", found none (" + why + ")");
    return t;
}

TemplateSource* ContentReader::Templates() { return &db; }

// ----- first pass: the tree

GameObject* ContentReader::Attach(std::unique_ptr<GameObject> go, GameObject* parent) {
    // Ownership goes to the parent or to roots. The returned pointer stays valid when roots grows,
    // because the vector moves the owning pointers and not the objects.
    if (parent) return Hierarchy::AddChild(parent, std::move(go));
    roots.push_back(std::move(go));
    return roots.back().get();
}

// Null means that no object was made and the error is already reported. Mistakes in single keys
// still leave an object, built from whatever was valid. A null parent makes a root.
GameObject* ContentReader::BuildObject(const Json& j, GameObject* parent, const std::string& defaultName) {
    if (!j.is_object()) {
        Error("expected an object, found " + JsonKind(j));
        return nullptr;
    }
    if (j.contains("template")) return BuildInstance(j, parent);
    ScopedCount level(depth);
    // Named first, so even errors about its other keys name it.
    const Json* name = j.contains("name") && j["name"].is_string() ? &j["name"] : nullptr;
    // Attached before its other keys are read, so that its path in errors includes its parents.
    GameObject* go = Attach(Hierarchy::NewDetached(name ? name->get<std::string>() : defaultName), parent);
    Scope s(*this, go);
    CheckKeys(j, {"name", "active", "layer", "tag", "position", "rotation", "scale", "components", "children"});
    ReadCommon(go, j);
    if (auto c = j.find("components"); c != j.end()) ReadComponents(go, *c);
    if (auto c = j.find("children"); c != j.end()) ReadChildren(go, *c);
    return go;
}

GameObject* ContentReader::BuildInstance(const Json& j, GameObject* parent) {
    // Relies on BuildObject having seen the key: indexing a const JSON object with a missing key
    // is undefined.
    const Json& t = j["template"];
    const Json* rename = j.contains("name") && j["name"].is_string() ? &j["name"] : nullptr;
    std::string path = t.is_string() ? t.get<std::string>() : std::string();
    // The file stem serves error messages only; an instance without a "name" keeps the name its
    // template root has.
    std::string name = rename ? rename->get<std::string>() : StemOf(path);
    std::string why = "the template path is not a string";
    GameObject* tpl = t.is_string() ? db.FindTemplate(path, true, why) : nullptr;
    if (!tpl) {
        // There is no object to point at yet, so the path it would have had is spelled out.
        Scope s(*this, Location{nullptr, (parent ? parent->Path() + "/" : std::string()) + name, {}, {}});
        FieldScope f(*this, "template");
        Error("expected a template" + (t.is_string() ? " \"" + path + "\"" : std::string()) + ", found " +
              (t.is_string() ? "none (" + why + ")" : JsonKind(t)) + "; the instance is skipped");
        return nullptr;
    }
    // Checked before cloning, while depth is still the parent's level. A template 3 levels tall
    // under a parent at level 2 would reach 5.
    if (depth + HierarchyHeight(*tpl) > MaxHierarchyDepth) {
        Scope s(*this, Location{nullptr, (parent ? parent->Path() + "/" : std::string()) + name, {}, {}});
        FieldScope f(*this, "template");
        Error("expected objects nested at most " + std::to_string(MaxHierarchyDepth) + " deep, found a copy of \"" +
              path + "\" that would reach " + std::to_string(depth + HierarchyHeight(*tpl)) +
              "; the instance is skipped");
        return nullptr;
    }
    ScopedCount level(depth);
    auto clone = Hierarchy::Clone(*tpl);
    if (rename) clone->SetName(name);
    GameObject* go = Attach(std::move(clone), parent);
    Scope s(*this, go);
    CheckKeys(j, {"template", "name", "active", "layer", "tag", "position", "rotation", "scale", "components",
                  "children", "overrides"});
    ReadCommon(go, j);
    if (auto c = j.find("components"); c != j.end()) ReadComponents(go, *c);
    if (auto c = j.find("children"); c != j.end()) ReadChildren(go, *c);
    // Overrides come last so their paths can reach objects added by "children", and so their
    // values replace those set by the keys above.
    if (auto o = j.find("overrides"); o != j.end()) ReadOverrides(go, *o);
    return go;
}

// Shared by plain objects, instances and overrides. A key that is absent or wrong leaves the
// current value, which on an instance came from the template.
void ContentReader::ReadCommon(GameObject* go, const Json& j) {
    if (auto v = j.find("name"); v != j.end()) {
        FieldScope f(*this, "name");
        // In an override this renames the target, so later overrides in the same list must use the
        // new name in their paths.
        if (v->is_string()) go->SetName(v->get<std::string>());
        else Error("expected a string, found " + JsonKind(*v));
    }
    if (auto v = j.find("active"); v != j.end()) {
        FieldScope f(*this, "active");
        if (v->is_boolean()) go->SetActive(v->get<bool>());
        else Error("expected a bool, found " + JsonKind(*v));
    }
    if (auto v = j.find("layer"); v != j.end()) {
        FieldScope f(*this, "layer");
        // Stays -1 for a number out of range or a value of another kind, so a single test below
        // rejects them. The range is checked before the narrowing cast. A 3.0 is refused too, as
        // the JSON library holds it as a float.
        int layer = -1;
        if (v->is_number_integer()) {
            const std::optional<std::int64_t> n = WholeNumber(*v);
            if (n && *n >= 0 && *n < Layers::Count) layer = static_cast<int>(*n);
        }
        else if (v->is_string()) layer = Layers::NameToLayer(v->get<std::string>());
        if (layer >= 0) go->SetLayer(layer);
        else Error("expected a layer name defined in the project or a number 0..31, found " + JsonKind(*v));
    }
    if (auto v = j.find("tag"); v != j.end()) {
        FieldScope f(*this, "tag");
        if (v->is_string() && Tags::IsDefined(v->get<std::string>())) go->SetTag(v->get<std::string>());
        else Error("expected a tag defined in the project, found " + JsonKind(*v));
    }
    // Transform values are only taken when they read cleanly, so a bad one keeps its default.
    Transform* tr = go->GetTransform();
    if (auto v = j.find("position"); v != j.end()) {
        FieldScope f(*this, "position");
        Vector3 p = tr->GetLocalPosition();
        // Load may have changed part of p before failing, so p is a copy and is stored only if the
        // error count hasn't moved.
        int before = errorCount;
        FieldTraits<Vector3>::Load(p, *v, *this);
        if (errorCount == before) tr->SetLocalPosition(p);
    }
    if (auto v = j.find("rotation"); v != j.end()) {
        FieldScope f(*this, "rotation");
        Quaternion q = tr->GetLocalRotation();
        int before = errorCount;
        FieldTraits<Quaternion>::Load(q, *v, *this);
        if (errorCount == before) tr->SetLocalRotation(q);
    }
    if (auto v = j.find("scale"); v != j.end()) {
        FieldScope f(*this, "scale");
        Vector3 sc = tr->GetLocalScale();
        int before = errorCount;
        FieldTraits<Vector3>::Load(sc, *v, *this);
        if (errorCount == before) tr->SetLocalScale(sc);
    }
}

// Creates the components at once, in list order, but queues their fields. keyName is the key shown
// in errors, as overrides use "addComponents".
void ContentReader::ReadComponents(GameObject* go, const Json& list, std::string_view keyName) {
    FieldScope key(*this, keyName);
    if (!list.is_array()) {
        Error("expected a list of components, found " + JsonKind(list));
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        FieldScope at(*this, Index(i));
        const Json& c = list[i];
        auto t = c.is_object() ? c.find("type") : c.end();
        // The order of the tests matters: t may be dereferenced only after the end check. For a
        // value that isn't an object, t was set to the end.
        if (!c.is_object() || t == c.end() || !t->is_string()) {
            Error("expected {\"type\": ..., \"fields\": {...}}, found " +
                  (c.is_object() ? std::string("an object without a type name") : JsonKind(c)));
            continue;
        }
        CheckKeys(c, {"type", "enabled", "fields"});
        std::string typeName = t->get<std::string>();
        const TypeInfo* type = TypeRegistry::Get().FindByName(typeName);
        {
            FieldScope tf(*this, "type");
            if (!type) {
                Error("expected a registered component type, found unknown type \"" + typeName +
                      "\"; the component is skipped");
                continue;
            }
            if (type->kind != TypeKind::Component || !type->createComponent) {
                Error("expected a component type that can be created, found \"" + typeName + "\" (" +
                      (type->kind == TypeKind::Component ? "abstract" : "not a component") +
                      "); the component is skipped");
                continue;
            }
        }
        // Adds to what a cloned template brought along. Changing a component that is already there
        // takes an override with "component".
        Component* comp = go->AddComponent(*type);
        if (auto e = c.find("enabled"); e != c.end()) {
            FieldScope ef(*this, "enabled");
            if (e->is_boolean()) comp->SetEnabled(e->get<bool>());
            else Error("expected a bool, found " + JsonKind(*e));
        }
        // The entry holds plain pointers to the object, the component and the JSON value, so none
        // of them may go away before ReadFields.
        if (auto f = c.find("fields"); f != c.end()) pending.push_back(PendingFields{go, comp, typeName, &*f});
    }
}

void ContentReader::ReadChildren(GameObject* go, const Json& list) {
    FieldScope key(*this, "children");
    if (!list.is_array()) {
        Error("expected a list of objects, found " + JsonKind(list));
        return;
    }
    // depth is the level of go itself, as its caller still holds the count. An empty list at the
    // limit is harmless and passes.
    if (depth >= MaxHierarchyDepth && !list.empty()) {
        Error("expected objects nested at most " + std::to_string(MaxHierarchyDepth) +
              " deep, found children below that; they are skipped");
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        FieldScope at(*this, Index(i));
        // The result can be ignored: a child that fails has been reported, and its siblings are
        // still built.
        BuildObject(list[i], go);
    }
}

Component* ContentReader::FindComponent(GameObject* go, const Json& type, const Json* index) {
    FieldScope key(*this, "component");
    if (!type.is_string()) {
        Error("expected a component type name, found " + JsonKind(type));
        return nullptr;
    }
    std::string typeName = type.get<std::string>();
    const TypeInfo* wanted = TypeRegistry::Get().FindByName(typeName);
    if (!wanted) {
        Error("expected a registered component type, found unknown type \"" + typeName + "\"");
        return nullptr;
    }
    int want = 0;
    if (index) {
        const std::optional<std::int64_t> n = index->is_number_integer() ? WholeNumber(*index) : std::nullopt;
        // The upper bound keeps a huge index from wrapping into a valid small one in the cast.
        if (n && *n >= 0 && *n <= std::numeric_limits<int>::max()) {
            want = static_cast<int>(*n);
        } else {
            FieldScope i(*this, "index");
            Error("expected a component index 0 or more, found " + JsonKind(*index));
            return nullptr;
        }
    }
    int seen = 0;
    for (const auto& c : go->Components()) {
        const TypeInfo* t = c->GetTypeInfo();
        // Derived types match as well, so they take up index positions: asking for a base type
        // counts components of its subclasses.
        if (!t || !t->IsA(*wanted) || c->IsDestroying()) continue;
        // With want 1, the first match compares 0 and moves seen to 1, and the second compares 1
        // and is returned. If none fits, seen is the number of matches, which the error quotes.
        if (seen++ == want) return c.get();
    }
    Error("expected a " + typeName + " component" + (index ? " at index " + std::to_string(want) : std::string()) +
          " on the object, found " + std::to_string(seen) + " of them");
    return nullptr;
}

// Applies the entries in list order, so a later one sees the names and components left by earlier
// ones. A bad entry is reported and the rest go on.
void ContentReader::ReadOverrides(GameObject* instance, const Json& list) {
    FieldScope key(*this, "overrides");
    if (!list.is_array()) {
        Error("expected a list of overrides, found " + JsonKind(list));
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        FieldScope at(*this, Index(i));
        const Json& o = list[i];
        if (!o.is_object()) {
            Error("expected {\"path\": ..., ...}, found " + JsonKind(o));
            continue;
        }
        CheckKeys(o, {"path", "name", "active", "layer", "tag", "position", "rotation", "scale", "component", "index",
                      "enabled", "fields", "addComponents"});
        // Without a "path" the override applies to the instance's own root.
        std::string path = ".";
        if (auto p = o.find("path"); p != o.end()) {
            FieldScope pf(*this, "path");
            if (!p->is_string()) {
                Error("expected a path inside the instance, found " + JsonKind(*p));
                continue;
            }
            path = p->get<std::string>();
        }
        GameObject* target = FindBelow(instance, path);
        if (!target) {
            FieldScope pf(*this, "path");
            Error("expected an object at \"" + path + "\" inside the instance, found none; the override is skipped");
            continue;
        }
        // From here on errors name the overridden object itself.
        Scope s(*this, target);
        ReadCommon(target, o);
        if (auto c = o.find("component"); c != o.end()) {
            auto idx = o.find("index");
            Component* comp = FindComponent(target, *c, idx == o.end() ? nullptr : &*idx);
            // On null, FindComponent has reported the reason; the entry's other keys still take
            // effect.
            if (comp) {
                if (auto e = o.find("enabled"); e != o.end()) {
                    FieldScope ef(*this, "enabled");
                    if (e->is_boolean()) comp->SetEnabled(e->get<bool>());
                    else Error("expected a bool, found " + JsonKind(*e));
                }
                if (auto f = o.find("fields"); f != o.end())
                    pending.push_back(PendingFields{target, comp, c->get<std::string>(), &*f});
            }
        } else if (o.contains("fields") || o.contains("enabled")) {
            FieldScope cf(*this, "component");
            Error("expected the component type the fields belong to, found none");
        }
        // Read after the lookup above, so "index" doesn't count components added by this same
        // entry, though a later entry can address them.
        if (auto a = o.find("addComponents"); a != o.end()) ReadComponents(target, *a, "addComponents");
    }
}

// ----- second pass: the fields

void ContentReader::ReadFields() {
    // Reading may load other files, which never add to this list.
    for (const auto& p : pending) {
        const TypeInfo* type = p.component->GetTypeInfo();
        void* self = type ? AsReflected(*type, p.component) : nullptr;
        if (!self) continue;
        // The first pass's scopes are gone, so the location is set again. This is more than error
        // text: ResolvePath starts "./" and "../" paths from this object.
        Scope s(*this, p.object, p.label);
        // Runs in queue order, so when an override and an earlier entry set the same field of a
        // component, the override is read last.
        LoadFields(*type, self, *p.fields, *this);
    }
    // Drops the pointers into the JSON, so the document may be released afterwards and another
    // call wouldn't load the same fields twice.
    pending.clear();
}

}  // namespace Platform
