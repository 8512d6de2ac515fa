/*
 * Checks the content under a root without playing it and returns the faults as text.
 * ValidateContent registers the reflected types, puts a ContentDatabase into an engine that lives
 * as long as the call, and gives WalkContent two rules. One judges the race inside a single
 * template; the other gets the list of files, because a level manager's list can only be judged
 * against the levels that exist. Both report through ContentIssues, and the walk's errors become
 * the result.
 */
#include "boot/ContentValidation.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "boot/GameTypes.h"
#include "core/game/LevelManager.h"
#include "core/managers/Level.h"
#include "platform/content/ContentDatabase.h"
#include "platform/content/ContentWalk.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "track/LevelRules.h"

namespace Zo::Boot {

namespace {

namespace fs = std::filesystem;
using Platform::ContentFile;
using Platform::ContentIssues;
using Zo::Managers::Game::LevelManager;
using Zo::Managers::Game::LevelTypes;

std::string Index(size_t i) { return "[" + std::to_string(i) + "]"; }

// A level by what it holds, so that one that lost its Game.Level still counts as one.
bool IsLevel(const ContentFile& f) {
    return f.kind == ContentFile::Kind::Template && f.root &&
           (f.root->GetComponent<::Game::Level>() || ::Game::HoldsRace(*f.root));
}

// A scene as the game finds it: a file under the root, or a name the project gives one.
bool SceneExists(const Platform::ContentDatabase& db, const std::string& path) {
    // A name the project gives needs no file at that path, so it is tried before the disk.
    if (db.SceneFiles().contains(path)) return true;
    std::error_code ec;
    // The error_code overload makes a failed lookup count as "not there" instead of throwing out
    // of the check.
    return !path.empty() && fs::is_regular_file(fs::path(db.Root()) / path, ec);
}

// The level manager's list against the levels there are: every level is listed (else it is never
// played), every entry is a level, and the later passes keep at least one level to loop over.
void CheckLevelManager(const Platform::ContentDatabase& db, const ContentFile& file, const LevelManager& manager,
                       const std::vector<ContentFile>& files, ContentIssues& issues) {
    // typeid on the reference gives the object's own class, so a derived manager is reported under
    // its own registered name; the plain name stands in when the registry has none.
    const Platform::TypeInfo* type = Platform::TypeRegistry::Get().Find(typeid(manager));
    const std::string where = file.name + " (" + (type ? type->name : std::string("LevelManager")) + ")";
    const auto say = [&](const std::string& field, const std::string& message) {
        issues.Report(file, where + (field.empty() || field.front() == '[' ? "" : ".") + field, message);
    };
    const auto scene = [&](const std::string& field, const std::string& path) {
        if (!SceneExists(db, path))
            say(field, "expected a scene file or a scene the project names, found " +
                           (path.empty() ? std::string("none") : "\"" + path + "\", which names nothing"));
    };
    scene("managerScene.scenePath", manager.managerScene.ScenePath());

    // levelType decides which list counts: only the chosen one is checked, and the fields of the
    // other mode may hold anything.
    if (manager.levelType == LevelTypes::Scene) {
        if (manager.scenes.empty()) say("scenes", "expected the level scenes, found none");
        for (size_t i = 0; i < manager.scenes.size(); ++i)
            scene("scenes" + Index(i) + ".scenePath", manager.scenes[i].ScenePath());
    } else {
        scene("templateLevelScene.scenePath", manager.templateLevelScene.ScenePath());
        if (manager.levelTemplates.empty()) say("levelTemplates", "expected the level templates, found none");
        for (size_t i = 0; i < manager.levelTemplates.size(); ++i) {
            const Platform::DeferredTemplateRef& level = manager.levelTemplates[i];
            const Platform::GameObject* root = level.Get();  // read now: the list reads them when played
            if (!root && !level.Path().empty())
                say("levelTemplates" + Index(i),
                    "expected a template \"" + level.Path() + "\", found none (" + level.Why() + ")");
            // A template that loads can still be no level, so this is a separate message from the
            // one for a path that finds nothing.
            if (root && !root->GetComponent<::Game::Level>())
                say("levelTemplates" + Index(i), "expected a level (a Game.Level on its root), found \"" +
                                                     manager.levelTemplates[i].Path() + "\" without one");
        }
        for (const ContentFile& f : files) {
            if (!IsLevel(f)) continue;
            // Levels are matched by root object, not by path text, so the entry and the walked
            // file must resolve to the same loaded template.
            const bool listed = std::any_of(manager.levelTemplates.begin(), manager.levelTemplates.end(),
                                            [&](const Platform::DeferredTemplateRef& t) { return t.Get() == f.root; });
            if (!listed) say("levelTemplates", "expected every level, found \"" + f.name + "\" missing: it is never played");
        }
    }
    // Later passes skip the first loopStartIndex levels: with none left they play in natural order.
    const int count = manager.LevelCount();
    // With 5 levels, 0 to 4 pass; 5 would skip them all. A count of 0 is left out, as there is no
    // valid index to name.
    if (count > 0 && (manager.loopStartIndex < 0 || manager.loopStartIndex >= count))
        say("loopStartIndex", "expected a level index from 0 to " + std::to_string(count - 1) + ", found " +
                                  std::to_string(manager.loopStartIndex));
}

}  // namespace

std::string ContentValidation::Summary() const {
    const size_t n = errors.size();
    return root + ": " + std::to_string(files) + " files checked, " +
           (n == 0 ? std::string("no errors") : std::to_string(n) + (n == 1 ? " error" : " errors"));
}

ContentValidation ValidateContent(const std::string& contentDir) {
    RegisterGameTypes();
    ContentValidation result;
    result.root = contentDir;
    auto engine = std::make_unique<Platform::Engine>();
    // The reference is taken before the move: ownership passes to the engine but the object stays
    // where it is, so db serves the walk for as long as the engine lives.
    auto owned = std::make_unique<Platform::ContentDatabase>(contentDir);
    Platform::ContentDatabase& db = *owned;
    engine->AddSystem(std::move(owned));

    Platform::ContentRules rules;
    // Runs the race check on templates that hold a race, and adds the file to each finding, since
    // CheckLevel knows only the object, component and field.
    rules.file = [](const ContentFile& f, ContentIssues& issues) {
        if (f.kind != ContentFile::Kind::Template || !f.root || !::Game::HoldsRace(*f.root)) return;
        ::Game::CheckLevel(*f.root, [&](const Platform::GameObject* object, std::string_view component,
                                        std::string_view field, std::string_view message) {
            issues.Report(f, object, component, field, message);
        });
    };
    rules.all = [&db](const std::vector<ContentFile>& files, ContentIssues& issues) {
        // The cast picks out the level managers; a file without an asset gives null and is passed
        // over.
        for (const ContentFile& f : files)
            if (const auto* manager = dynamic_cast<const LevelManager*>(f.asset))
                CheckLevelManager(db, f, *manager, files, issues);
    };
    Platform::ContentCheck check = Platform::WalkContent(db, rules);
    result.files = check.files;
    result.errors = std::move(check.errors);
    return result;
}

}  // namespace Zo::Boot
