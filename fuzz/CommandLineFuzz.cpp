// Fuzzes the command-line reader: the bytes, split at NUL, are an argument list. A line must
// never crash the reader, and whether it is taken, and with which values, must agree with a plain
// second reading of the same line written here with none of the reader's code.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "boot/CommandLine.h"

namespace {

using Zo::Boot::CommandLine;

// A segment of one byte below 0x10 stands for an option, so that short inputs reach deep.
const char* const kOptions[] = {"--help",     "-h",       "--headless", "--frames", "--data-dir", "--content",
                                "--seed",     "--autoplay", "--levels", "--only-level", "--report"};

std::vector<std::string> Split(const uint8_t* data, size_t size) {
    std::vector<std::string> args;
    std::string current;
    const auto finish = [&] {
        if (current.size() == 1 && static_cast<unsigned char>(current[0]) < sizeof kOptions / sizeof *kOptions)
            current = kOptions[static_cast<unsigned char>(current[0])];
        args.push_back(std::move(current));
        current.clear();
    };
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) finish();
        else current.push_back(static_cast<char>(data[i]));
    }
    if (size > 0) finish();
    return args;
}

// Decimal digits only, at most `max`.
bool Count(const std::string& text, uint64_t max, uint64_t& out) {
    if (text.empty()) return false;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        if (value > (max - digit) / 10) return false;
        value = value * 10 + digit;
    }
    out = value;
    return true;
}

struct Expected {
    CommandLine values;
    bool ok = true;
};

Expected ReadPlainly(const std::vector<std::string>& args) {
    Expected e;
    CommandLine& v = e.values;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            v.help = true;
            return e;
        }
        if (a == "--headless") {
            v.headless = true;
            continue;
        }
        if (a == "--autoplay") {
            v.autoplay = true;
            continue;
        }
        const bool path = a == "--data-dir" || a == "--content" || a == "--report";
        const bool count = a == "--frames" || a == "--seed" || a == "--levels" || a == "--only-level";
        if ((!path && !count) || i + 1 >= args.size()) {
            e.ok = false;
            return e;
        }
        const std::string& value = args[++i];
        uint64_t n = 0;
        if (path) {
            if (value.empty()) e.ok = false;
            else if (a == "--data-dir") v.dataDir = value;
            else if (a == "--content") v.contentDir = value;
            else v.report = value;
        } else if (a == "--frames") {
            e.ok = Count(value, LONG_MAX, n);
            v.frames = static_cast<long>(n);
        } else if (a == "--seed") {
            e.ok = Count(value, UINT64_MAX, n);
            v.seed = n;
        } else {
            e.ok = Count(value, INT_MAX, n);
            (a == "--levels" ? v.levels : v.onlyLevel) = static_cast<int>(n);
        }
        if (!e.ok) return e;
    }
    if (!v.autoplay && (v.onlyLevel >= 0 || !v.report.empty())) e.ok = false;
    return e;
}

[[noreturn]] void Fault(const char* what, const std::vector<std::string>& args) {
    std::fprintf(stderr, "CommandLineFuzz: %s for:", what);
    for (const std::string& a : args) std::fprintf(stderr, " '%s'", a.c_str());
    std::fprintf(stderr, "\n");
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> args = Split(data, size);
    const Zo::Boot::CommandLineResult result = Zo::Boot::ParseCommandLine(args);
    const Expected expected = ReadPlainly(args);

    if (result.Ok() != expected.ok) Fault(result.Ok() ? "taken but faulty" : "refused but sound", args);
    if (!result.Ok()) return 0;
    const CommandLine& v = result.values;
    // The ranges every taken line must keep, whatever it says.
    if (v.frames < -1 || v.levels < 0 || v.onlyLevel < -1) Fault("a value out of its range", args);
    if ((v.dataDir && v.dataDir->empty())) Fault("an empty data directory", args);
    if (!v.help && !v.autoplay && (v.onlyLevel != -1 || !v.report.empty())) Fault("batch options without --autoplay", args);
    if (v.help != expected.values.help) Fault("help disagrees", args);
    if (!v.help && !(v == expected.values)) Fault("values disagree", args);
    return 0;
}
