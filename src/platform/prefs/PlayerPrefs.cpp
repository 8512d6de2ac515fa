#include "platform/prefs/PlayerPrefs.h"

#include "platform/prefs/PrefsStore.h"

namespace Platform {
namespace {
PrefsStore*& Store() {
    static PrefsStore* store = nullptr;
    return store;
}
}  // namespace

void PlayerPrefs::SetStore(PrefsStore* store) { Store() = store; }
PrefsStore* PlayerPrefs::GetStore() { return Store(); }

bool PlayerPrefs::HasKey(std::string_view key) { return Store() && Store()->HasKey(key); }
int PlayerPrefs::GetInt(std::string_view key, int d) { return Store() ? Store()->GetInt(key, d) : d; }
float PlayerPrefs::GetFloat(std::string_view key, float d) { return Store() ? Store()->GetFloat(key, d) : d; }
std::string PlayerPrefs::GetString(std::string_view key, std::string_view d) {
    return Store() ? Store()->GetString(key, d) : std::string(d);
}
void PlayerPrefs::SetInt(std::string_view key, int v) {
    if (Store()) Store()->SetInt(key, v);
}
void PlayerPrefs::SetFloat(std::string_view key, float v) {
    if (Store()) Store()->SetFloat(key, v);
}
void PlayerPrefs::SetString(std::string_view key, std::string_view v) {
    if (Store()) Store()->SetString(key, v);
}
void PlayerPrefs::DeleteKey(std::string_view key) {
    if (Store()) Store()->DeleteKey(key);
}
void PlayerPrefs::DeleteAll() {
    if (Store()) Store()->DeleteAll();
}
void PlayerPrefs::Save() {
    if (Store()) Store()->Save();
}

}  // namespace Platform
