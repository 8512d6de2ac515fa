// The stored-preference file: any bytes as prefs.json. Loading must not crash, and whatever the
// store then writes must reload to the very same values and write back byte for byte.
#include <bit>
#include <nlohmann/json.hpp>
#include <set>

#include "FuzzSupport.h"
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using FuzzSupport::Fail;
using Platform::PrefsStore;

// Only used to make the store write; never a key the game knows.
constexpr std::string_view Sentinel = "\x01lastspot-fuzz";

// The keys of the "values" object of a file, if it has one.
void CollectKeys(const std::string& text, std::set<std::string>& keys) {
    const Json doc = Json::parse(text, nullptr, false);
    if (!doc.is_object()) return;
    const auto values = doc.find("values");
    if (values == doc.end() || !values->is_object()) return;
    for (auto it = values->begin(); it != values->end(); ++it) keys.insert(it.key());
}

// Makes the store write its whole state, leaving its values as they were.
void ForceWrite(PrefsStore& store) {
    store.SetInt(Sentinel, 1);
    store.DeleteKey(Sentinel);
    if (store.HasUnsavedChanges()) Fail("the store could not write: " + store.LastError());
}

void ExpectSame(const PrefsStore& a, const PrefsStore& b, const std::string& key) {
    if (a.HasKey(key) != b.HasKey(key)) Fail("\"" + key + "\" is present in only one store");
    constexpr int IntProbe = -1234567;
    if (a.GetInt(key, IntProbe) != b.GetInt(key, IntProbe)) Fail("\"" + key + "\" reloads as another int");
    // Bitwise: -0 and NaN must come back as they went.
    constexpr float FloatProbe = -1234.5f;
    if (std::bit_cast<uint32_t>(a.GetFloat(key, FloatProbe)) != std::bit_cast<uint32_t>(b.GetFloat(key, FloatProbe)))
        Fail("\"" + key + "\" reloads as another float");
    constexpr std::string_view StringProbe = "\x02probe";
    if (a.GetString(key, StringProbe) != b.GetString(key, StringProbe)) Fail("\"" + key + "\" reloads as another string");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Platform::SetLogQuiet(true);
    const fs::path dir = FuzzSupport::ScratchDir() / "prefs";
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    const fs::path file = dir / std::string(PrefsStore::FileName);
    FuzzSupport::WriteFile(file, data, size);

    std::set<std::string> keys;
    CollectKeys(std::string(reinterpret_cast<const char*>(data), size), keys);

    std::vector<std::string> reloadLog;
    PrefsStore first(dir.string(), [](std::string_view) {});
    ForceWrite(first);
    const std::string written = FuzzSupport::ReadFile(file);
    CollectKeys(written, keys);

    PrefsStore second(dir.string(), [&reloadLog](std::string_view line) { reloadLog.emplace_back(line); });
    // The store's own damage line, not a stored key or kind that happens to hold the word.
    const std::string damaged = "Prefs: " + file.string() + " is damaged (";
    for (const std::string& line : reloadLog)
        if (line.starts_with(damaged)) Fail("what the store wrote does not reload: " + line);
    for (const std::string& key : keys) ExpectSame(first, second, key);
    ForceWrite(second);
    if (FuzzSupport::ReadFile(file) != written) Fail("a reloaded store writes another file");
    return 0;
}
