/*
 * Forwards each static preference call to whichever store Store() finds at that moment, so no call
 * keeps a store pointer for the next and a change of engine takes effect at once.
 */
#include "platform/prefs/PlayerPrefs.h"

#include "platform/core/Engine.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/prefs/PrefsSystem.h"

namespace Platform {
namespace {
// Returned by reference so that SetStore can assign through it. The pointer does not own the
// store: nothing here deletes it.
PrefsStore*& Unplugged() {
    static PrefsStore* store = nullptr;
    return store;
}

// Looked up anew for each call. Null when there is neither a PrefsSystem nor a store from
// SetStore, so the reads and writes below check it first.
PrefsStore* Store() {
    if (Engine::HasCurrent())
        if (auto* system = Engine::Current().GetSystem<PrefsSystem>()) return &system->Store();
    return Unplugged();
}
}  // namespace

void PlayerPrefs::SetStore(PrefsStore* store) { Unplugged() = store; }
PrefsStore* PlayerPrefs::GetStore() { return Store(); }

bool PlayerPrefs::HasKey(std::string_view key) {
    PrefsStore* s = Store();
    return s && s->HasKey(key);
}
int PlayerPrefs::GetInt(std::string_view key, int d) {
    PrefsStore* s = Store();
    return s ? s->GetInt(key, d) : d;
}
float PlayerPrefs::GetFloat(std::string_view key, float d) {
    PrefsStore* s = Store();
    return s ? s->GetFloat(key, d) : d;
}
std::string PlayerPrefs::GetString(std::string_view key, std::string_view d) {
    PrefsStore* s = Store();
    return s ? s->GetString(key, d) : std::string(d);
}
void PlayerPrefs::SetInt(std::string_view key, int v) {
    if (PrefsStore* s = Store()) s->SetInt(key, v);
}
void PlayerPrefs::SetFloat(std::string_view key, float v) {
    if (PrefsStore* s = Store()) s->SetFloat(key, v);
}
void PlayerPrefs::SetString(std::string_view key, std::string_view v) {
    if (PrefsStore* s = Store()) s->SetString(key, v);
}
void PlayerPrefs::DeleteKey(std::string_view key) {
    if (PrefsStore* s = Store()) s->DeleteKey(key);
}
void PlayerPrefs::DeleteAll() {
    if (PrefsStore* s = Store()) s->DeleteAll();
}

}  // namespace Platform
