#pragma once
#include <unistd.h>

#include <filesystem>
#include <string>

#include "BenchContent.h"
#include "boot/AutoplayRun.h"
#include "platform/core/Log.h"

// An empty data directory of this benchmark process's own.
inline std::filesystem::path FreshBenchDir(const std::string& name) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("lastspot-bench-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// The bot on level template `level` over and over from an empty data directory (a win or a fail
// brings the same level back), seed 1, with the game's log quiet.
inline Zo::Boot::AutoplayOptions EndlessLevel(int level, const std::filesystem::path& dir) {
    Platform::SetLogQuiet(true);
    Zo::Boot::AutoplayOptions options;
    options.dataDir = dir.string();
    options.contentDir = BenchContentDir();
    options.levels = 1 << 30;
    options.onlyLevel = level;
    options.seed = 1;
    options.framesShown = false;  // as the batch runs: no frame is drawn
    return options;
}
