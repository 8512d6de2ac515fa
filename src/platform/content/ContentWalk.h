#pragma once
// Reading every file under a content root without running anything, for a check of the whole
// content at once: the loader's own errors (syntax, unknown types and fields, values out of range,
// paths, assets and templates that name nothing) plus whatever rules the caller hooks in.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

class ContentDatabase;
class DataAsset;
class GameObject;

// One file the walk read, as the rules see it. Objects are dormant: nothing has woken.
struct ContentFile {
    enum class Kind { Project, Scene, Template, Asset };
    Kind kind = Kind::Template;
    std::string path;     // from the root: "levels/Level1.json"
    std::string display;  // as errors name it: "content/levels/Level1.json"
    std::string name;     // how content refers to it: "levels/Level1", the asset "LevelManager", the scene path
    const GameObject* root = nullptr;         // a template's root; none when it could not be built
    std::vector<const GameObject*> roots;     // a scene's roots
    const DataAsset* asset = nullptr;         // none when it could not be read
};

// Where the rules put what they find, in the loader's own form:
// "<file>: <object path> (<component>).<field>: <message>".
class ContentIssues {
public:
    explicit ContentIssues(ContentDatabase& db) : db(db) {}
    void Report(const ContentFile& file, const GameObject* object, std::string_view component, std::string_view field,
                std::string_view message);
    // `where` written out already ("LevelManager (Zo.Managers.Game.LevelManager).levelTemplates[2]").
    void Report(const ContentFile& file, std::string_view where, std::string_view message);

private:
    ContentDatabase& db;
};

struct ContentRules {
    // After each file is read.
    std::function<void(const ContentFile&, ContentIssues&)> file;
    // Once every file is read, for rules across files; the objects are still there.
    std::function<void(const std::vector<ContentFile>&, ContentIssues&)> all;
};

struct ContentCheck {
    int files = 0;                    // project file included
    std::vector<std::string> errors;  // one line each: file by file in path order, each file's as found
};

// Reads the project, then every .json file below the root in path order: scenes/ as scenes,
// assets/ as data assets, the rest as object templates. The database should be fresh (errors it
// already holds are reported too) and an engine current; scenes are read without being loaded.
ContentCheck WalkContent(ContentDatabase& db, const ContentRules& rules = {});

}  // namespace Platform
