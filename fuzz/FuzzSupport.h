#pragma once
// Shared by the fuzz targets: a scratch directory of their own (on a memory file system when there
// is one, so the durable writes cost nothing) and a content root that reads like the game's own.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace FuzzSupport {

namespace fs = std::filesystem;

// Stops the run so that libFuzzer saves the input; `what` says which promise was broken.
[[noreturn]] inline void Fail(std::string_view what) {
    std::fprintf(stderr, "fuzz check failed: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

// One directory per process, removed at exit.
inline const fs::path& ScratchDir() {
    static const fs::path dir = [] {
        std::error_code ec;
        fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        // A process that crashed (the point of fuzzing) could not remove its own: do it for it.
        for (const auto& entry : fs::directory_iterator(base, ec)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("lastspot-fuzz-") && !fs::exists("/proc/" + name.substr(14), ec))
                fs::remove_all(entry.path(), ec);
        }
        fs::path d = base / ("lastspot-fuzz-" + std::to_string(::getpid()));
        fs::remove_all(d, ec);
        fs::create_directories(d);
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(ScratchDir(), ignored);
        });
        return d;
    }();
    return dir;
}

inline void WriteFile(const fs::path& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) Fail("cannot write " + path.string());
}

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The authored content ($LASTSPOT_CONTENT_DIR, else the source tree's content/).
inline fs::path AuthoredContent() {
    const char* env = std::getenv("LASTSPOT_CONTENT_DIR");
    return env && *env ? fs::path(env) : fs::path(LASTSPOT_SOURCE_DIR) / "content";
}

// A content root that reads like the authored one: each top-level folder is a real folder of links
// to the authored files (never written through), so a fuzzed file can be put among them and name
// them.
inline const fs::path& ContentRoot() {
    static const fs::path root = [] {
        const fs::path r = ScratchDir() / "content";
        fs::create_directories(r);
        auto link = [](const fs::directory_entry& from, const fs::path& to) {
            if (from.is_directory()) fs::create_directory_symlink(fs::absolute(from.path()), to);
            else fs::create_symlink(fs::absolute(from.path()), to);
        };
        for (const auto& top : fs::directory_iterator(AuthoredContent())) {
            const fs::path here = r / top.path().filename();
            if (!top.is_directory()) {
                link(top, here);
                continue;
            }
            fs::create_directories(here);
            for (const auto& entry : fs::directory_iterator(top.path())) link(entry, here / entry.path().filename());
        }
        return r;
    }();
    return root;
}

}  // namespace FuzzSupport
