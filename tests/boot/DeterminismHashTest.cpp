// One number for the whole simulation: a fixed batch run from nothing, hashed over its report and
// what it leaves in the data directory. Any change to how the game plays shows up here, and is
// taken in by a deliberate, reviewed update of PinnedHash.
#include <gtest/gtest.h>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "boot/AutoplayRun.h"

namespace fs = std::filesystem;

namespace {

// The run: 20 levels, seed 1, the real content, a fresh data directory.
constexpr int Levels = 20;
constexpr std::uint64_t Seed = 1;
constexpr std::uint64_t PinnedHash = 0x60438169be993805;

// 64-bit FNV-1a, continued from `hash`.
std::uint64_t Fnv1a(std::string_view bytes, std::uint64_t hash = 0xcbf29ce484222325ull) {
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stored values and the analytics lines, as compact JSON with sorted keys: what the game
// stored, not how the files happen to be laid out.
std::string StoredState(const fs::path& dir, std::string& problem) {
    const auto prefs = nlohmann::json::parse(ReadFile(dir / "prefs.json"), nullptr, false);
    if (prefs.is_discarded() || !prefs.is_object() || !prefs.contains("values")) {
        problem = "prefs.json holds no stored values";
        return {};
    }
    std::string state = "values " + prefs["values"].dump() + "\n";
    std::istringstream analytics(ReadFile(dir / "analytics.jsonl"));
    for (std::string line; std::getline(analytics, line);) {
        const auto event = nlohmann::json::parse(line, nullptr, false);
        if (event.is_discarded()) {
            problem = "analytics.jsonl has a line that is not JSON: " + line;
            return {};
        }
        state += "analytics " + event.dump() + "\n";
    }
    return state;
}

std::string Hex(std::uint64_t value) {
    char text[19];
    std::snprintf(text, sizeof text, "0x%016" PRIx64, value);
    return text;
}

TEST(DeterminismHash, IsFnv1aOf64Bits) {
    // Published FNV-1a test vectors, so the pinned number means what it says.
    EXPECT_EQ(Fnv1a(""), 0xcbf29ce484222325ull);
    EXPECT_EQ(Fnv1a("a"), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(Fnv1a("foobar"), 0x85944171f73967e8ull);
    EXPECT_EQ(Fnv1a("bar", Fnv1a("foo")), Fnv1a("foobar"));
}

TEST(DeterminismHash, TwentyLevelRunMatchesThePinnedHash) {
    const fs::path dir = fs::temp_directory_path() / ("lastspot-hash-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);

    Zo::Boot::AutoplayOptions options;
    options.dataDir = dir.string();
    options.contentDir = LASTSPOT_SOURCE_DIR "/content";
    options.levels = Levels;
    options.seed = Seed;
    std::string report;
    {
        Zo::Boot::AutoplayRun run(options);
        const Zo::Boot::AutoplayReport& r = run.Run();
        ASSERT_TRUE(run.Error().empty()) << run.Error();
        ASSERT_EQ(r.levels.size(), static_cast<size_t>(Levels));
        report = r.ToJson(false);
    }
    std::string problem;
    const std::string stored = StoredState(dir, problem);
    fs::remove_all(dir);
    ASSERT_TRUE(problem.empty()) << problem;

    const std::uint64_t hash = Fnv1a(stored, Fnv1a(report));
    EXPECT_EQ(hash, PinnedHash)
        << "The " << Levels << "-level autoplay (seed " << Seed << ") now hashes to " << Hex(hash)
        << "; the pinned hash is " << Hex(PinnedHash) << ".\n"
        << "The simulation, the report or the stored state has changed. If that is meant, review the run\n"
        << "(lastspot --headless --autoplay --levels " << Levels << " --seed " << Seed
        << " --data-dir DIR --report FILE) and set PinnedHash in tests/boot/DeterminismHashTest.cpp to "
        << Hex(hash) << " in the same commit, saying why it changed.\n"
        << "Stored state hashed:\n"
        << stored;
}

}  // namespace
