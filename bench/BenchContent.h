#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

// $LASTSPOT_CONTENT_DIR, else the source tree's content/ next to this file.
inline std::string BenchContentDir() {
    if (const char* env = std::getenv("LASTSPOT_CONTENT_DIR"); env && *env) return env;
    return (std::filesystem::path(__FILE__).parent_path().parent_path() / "content").string();
}
