#include "platform/content/ContentWalk.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "platform/content/ContentDatabase.h"
#include "platform/core/DataAsset.h"
#include "platform/core/GameObject.h"

namespace Platform {

namespace fs = std::filesystem;

namespace {

// Whether the loader already faulted this field of this object (or a part of it: "cars[2]" for
// "cars"), whatever the component was called there.
bool AlreadyFaulted(const std::vector<std::string>& errors, const std::string& display, const std::string& objectPath,
                    std::string_view field) {
    if (field.empty()) return false;
    const std::string head = display + ": " + objectPath + " (";
    for (const std::string& e : errors) {
        if (!e.starts_with(head)) continue;
        const size_t close = e.find(')', head.size());
        if (close == std::string::npos) continue;
        std::string_view rest = std::string_view(e).substr(close + 1);
        if (field.front() != '[') {
            if (!rest.starts_with('.')) continue;
            rest.remove_prefix(1);
        }
        if (!rest.starts_with(field)) continue;
        rest.remove_prefix(field.size());
        if (rest.starts_with(':') || rest.starts_with('[') || rest.starts_with('.')) return true;
    }
    return false;
}

}  // namespace

void ContentIssues::Report(const ContentFile& file, const GameObject* object, std::string_view component,
                           std::string_view field, std::string_view message) {
    // A rule finds a reference empty where the loader could not resolve it: the loader's line
    // names the cause, and one fault gets one line.
    if (object && AlreadyFaulted(db.Errors(), file.display, object->Path(), field)) return;
    std::string where = object ? object->Path() : std::string();
    if (!component.empty()) where += " (" + std::string(component) + ")";
    if (!field.empty()) where += (field.front() == '[' ? "" : ".") + std::string(field);
    Report(file, where, message);
}

void ContentIssues::Report(const ContentFile& file, std::string_view where, std::string_view message) {
    db.Report(file.display + ": " + (where.empty() ? std::string() : std::string(where) + ": ") + std::string(message));
}

namespace {

// Every .json file below the root, as paths from it with '/' between folders, sorted. Hidden
// files and folders (an editor's or a tool's) are not content.
std::vector<std::string> JsonFiles(const std::string& root) {
    std::vector<std::string> out;
    std::error_code ec;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        if (p.filename().string().starts_with(".")) {
            if (it->is_directory(ec)) it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file(ec) || p.extension() != ".json") continue;
        out.push_back(p.lexically_relative(root).generic_string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string WithoutJson(std::string_view path) {
    if (path.ends_with(".json")) path.remove_suffix(5);
    return std::string(path);
}

}  // namespace

ContentCheck WalkContent(ContentDatabase& db, const ContentRules& rules) {
    ContentCheck check;
    ContentIssues issues(db);
    ++check.files;
    const bool project = db.LoadProject();
    // A scene the project names must be there: the game loads it by that name.
    if (project) {
        ContentFile projectFile;
        projectFile.kind = ContentFile::Kind::Project;
        projectFile.path = "project.json";
        projectFile.display = db.DisplayPath("project.json");
        for (const auto& [name, path] : db.SceneFiles()) {
            std::error_code ec;
            const fs::path file = fs::path(db.Root()) / path;
            if (!fs::is_regular_file(file, ec))
                issues.Report(projectFile, "scenes." + name,
                              "expected a scene file, found none (" + db.DisplayPath(path) + " is missing)");
        }
    }

    std::vector<ContentFile> files;
    // Scene objects belong to no scene: they live here until the rules are done with them.
    std::vector<std::unique_ptr<GameObject>> sceneObjects;
    for (const std::string& path : JsonFiles(db.Root())) {
        if (path == "project.json") continue;
        ++check.files;
        ContentFile f;
        f.path = path;
        f.display = db.DisplayPath(path);
        std::string why;
        if (path.starts_with("scenes/")) {
            f.kind = ContentFile::Kind::Scene;
            f.name = path;
            std::vector<std::unique_ptr<GameObject>> roots;
            db.ReadSceneObjects(path, roots);
            for (auto& r : roots) {
                f.roots.push_back(r.get());
                sceneObjects.push_back(std::move(r));
            }
        } else if (path.starts_with("assets/")) {
            f.kind = ContentFile::Kind::Asset;
            f.name = WithoutJson(path.substr(7));
            // Reading reports what is wrong inside; `why` only repeats it.
            f.asset = db.FindAsset(f.name, typeid(DataAsset), why);
        } else {
            f.kind = ContentFile::Kind::Template;
            f.name = WithoutJson(path);
            f.root = db.FindTemplate(f.name, false, why);
        }
        if (rules.file) rules.file(f, issues);
        files.push_back(std::move(f));
    }
    if (rules.all) rules.all(files, issues);
    // A file's faults together, files in path order, each file's in the order found: a level read
    // early (an asset naming it) and held to the rules later still reads as one block.
    check.errors = db.Errors();
    std::stable_sort(check.errors.begin(), check.errors.end(), [](const std::string& a, const std::string& b) {
        return std::string_view(a).substr(0, a.find(": ")) < std::string_view(b).substr(0, b.find(": "));
    });
    return check;
}

}  // namespace Platform
