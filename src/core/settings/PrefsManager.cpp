/*
 * Keeps typed preference entries in step with PlayerPrefs. Initialize fills each entry's in-memory
 * value from the store or from its default; from then on the setters change memory and store
 * together, while the getters read memory alone and never see a key changed behind their back. An
 * id reaches its entry by the reflected name of its enumerator, compared with the entry's
 * PrefName.
 */
#include "core/settings/PrefsManager.h"

#include "platform/core/Reflection.h"
#include "platform/prefs/PlayerPrefs.h"

using Platform::PlayerPrefs;

namespace {
// Entries belong to the id whose enumeration name equals their key.
template <class E>
std::string IdName(E id) {
    const Platform::EnumInfo* e = Platform::TypeRegistry::Get().FindEnum(typeid(E));
    // An enum without type information and a value without a name both end in an empty name.
    const std::string* n = e ? e->NameOf(static_cast<int>(id)) : nullptr;
    return n ? *n : std::string();
}
// Linear search in which the first match wins: of two entries with the same name, only the first
// can be reached by id. The result points into the list, so it lasts only until the list is
// resized.
template <class List>
auto* FindEntry(List& list, const std::string& name) {
    for (auto& e : list)
        if (e.PrefName == name) return &e;
    // Both returns must deduce to the same pointer type, which a bare nullptr would not do.
    return static_cast<typename List::value_type*>(nullptr);
}
}  // namespace

// The current value is left out of the fields, here and in the other two entry types: it is
// run-time state that Initialize fills.
void PrefStringData::Reflect(Platform::TypeBuilder<PrefStringData>& t) {
    t.Field("PrefName", &PrefStringData::PrefName).Field("DefaultValue", &PrefStringData::DefaultValue);
}
void PrefIntData::Reflect(Platform::TypeBuilder<PrefIntData>& t) {
    t.Field("PrefName", &PrefIntData::PrefName).Field("DefaultValue", &PrefIntData::DefaultValue);
}
void PrefFloatData::Reflect(Platform::TypeBuilder<PrefFloatData>& t) {
    t.Field("PrefName", &PrefFloatData::PrefName).Field("DefaultValue", &PrefFloatData::DefaultValue);
}
void PrefStringData::SetString(const std::string& v) {
    value = v;
    PlayerPrefs::SetString(PrefName, v);
}
void PrefIntData::SetInt(int v) {
    value = v;
    PlayerPrefs::SetInt(PrefName, v);
}
void PrefFloatData::SetFloat(float v) {
    value = v;
    PlayerPrefs::SetFloat(PrefName, v);
}

void PrefsManager::Reflect(Platform::TypeBuilder<PrefsManager>& t) {
    t.Field("StringPrefs", &PrefsManager::StringPrefs)
        .Field("FloatPrefs", &PrefsManager::FloatPrefs)
        .Field("IntPrefs", &PrefsManager::IntPrefs);
}

// A stored value beats the default: with a default of 5 and 3 in the store, the entry becomes 3.
// As defaults are stored too, a default edited later has no effect where the key already exists.
void PrefsManager::Initialize() {
    // Setting an entry always writes it back: afterwards every key is stored.
    for (auto& e : StringPrefs)
        e.SetString(PlayerPrefs::HasKey(e.PrefName) ? PlayerPrefs::GetString(e.PrefName) : e.DefaultValue);
    for (auto& e : FloatPrefs)
        e.SetFloat(PlayerPrefs::HasKey(e.PrefName) ? PlayerPrefs::GetFloat(e.PrefName) : e.DefaultValue);
    for (auto& e : IntPrefs) e.SetInt(PlayerPrefs::HasKey(e.PrefName) ? PlayerPrefs::GetInt(e.PrefName) : e.DefaultValue);
}

// An id without an entry is dropped silently, with nothing stored; the other setters do the same.
void PrefsManager::SetString(PrefStringID id, const std::string& val) {
    if (auto* e = FindEntry(StringPrefs, IdName(id))) e->SetString(val);
}
void PrefsManager::SetFloat(PrefFloatID id, float val) {
    if (auto* e = FindEntry(FloatPrefs, IdName(id))) e->SetFloat(val);
}
void PrefsManager::SetInt(PrefIntID id, int val) {
    if (auto* e = FindEntry(IntPrefs, IdName(id))) e->SetInt(val);
}
std::string PrefsManager::GetString(PrefStringID id) const {
    // FindEntry's two returns only agree on a non-const list, hence the cast; the entry is only
    // read.
    auto* e = FindEntry(const_cast<std::vector<PrefStringData>&>(StringPrefs), IdName(id));
    return e ? e->GetStringValue() : std::string();
}
float PrefsManager::GetFloat(PrefFloatID id) const {
    auto* e = FindEntry(const_cast<std::vector<PrefFloatData>&>(FloatPrefs), IdName(id));
    return e ? e->GetFloatValue() : 0.0f;
}
int PrefsManager::GetInt(PrefIntID id) const {
    auto* e = FindEntry(const_cast<std::vector<PrefIntData>&>(IntPrefs), IdName(id));
    return e ? e->GetIntValue() : 0;
}
