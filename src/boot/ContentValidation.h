#pragma once
#include <string>
#include <vector>

namespace Zo::Boot {

// What a check of the whole content found: one line per fault, each naming the file, the object,
// the component and the field, in the order they were found.
struct ContentValidation {
    std::string root;  // the content root checked
    int files = 0;     // the files read, project settings included
    std::vector<std::string> errors;

    bool Ok() const { return errors.empty(); }
    // "content: 86 files checked, no errors" (or "3 errors").
    std::string Summary() const;
};

// Reads every scene, template, level and data asset under the content root as the game would,
// without running any of it, and holds them to the loader's rules and the game's: the reflection
// tables (types, fields, ranges, references), each level's race wiring, and the level manager's
// list of levels. Makes an engine of its own for the time of the check (one that was current
// is current again afterwards).
ContentValidation ValidateContent(const std::string& contentDir);

}  // namespace Zo::Boot
