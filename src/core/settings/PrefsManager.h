/*
 * Declares preference entries for strings, ints and floats, and the asset that holds a list of
 * each. An entry joins a store key and a default to a current value, and callers name it by an
 * enum id instead of the key. Initialize has to run before the getters can reflect what is stored.
 */
#pragma once
#include <string>
#include <vector>

#include "platform/core/DataAsset.h"

namespace Platform {
template <class T>
class TypeBuilder;
}

// Typed preference entries with defaults, looked up by id; a general mechanism for further keys.
enum class PrefStringID { string1 = 0 };
// The enumerator's name, not its number, is the link to an entry, so renaming one means changing
// the matching PrefName as well.
enum class PrefIntID { int1 = 0 };
enum class PrefFloatID { float1 = 0 };

struct PrefStringData {
    using Reflected = void;
    static void Reflect(Platform::TypeBuilder<PrefStringData>& t);
    // Serves as both the PlayerPrefs key and the name matched against the id; after a change, the
    // value stored under the old key is no longer found.
    std::string PrefName;
    std::string DefaultValue;
    // Empty until Initialize or SetString fills it.
    std::string value;
    void SetString(const std::string& v);
    const std::string& GetStringValue() const { return value; }
};
struct PrefIntData {
    using Reflected = void;
    static void Reflect(Platform::TypeBuilder<PrefIntData>& t);
    std::string PrefName;
    int DefaultValue = 0;
    int value = 0;
    void SetInt(int v);
    int GetIntValue() const { return value; }
};
struct PrefFloatData {
    using Reflected = void;
    static void Reflect(Platform::TypeBuilder<PrefFloatData>& t);
    std::string PrefName;
    float DefaultValue = 0;
    float value = 0;
    void SetFloat(float v);
    float GetFloatValue() const { return value; }
};

class PrefsManager : public Platform::DataAsset {
public:
    static void Reflect(Platform::TypeBuilder<PrefsManager>& t);

    std::vector<PrefStringData> StringPrefs;
    std::vector<PrefFloatData> FloatPrefs;
    std::vector<PrefIntData> IntPrefs;

    // Can be run again: it reloads each entry from the store.
    void Initialize();
    void SetString(PrefStringID id, const std::string& val);
    void SetFloat(PrefFloatID id, float val);
    void SetInt(PrefIntID id, int val);
    // An id without an entry of its type reads as the type's default.
    std::string GetString(PrefStringID id) const;
    float GetFloat(PrefFloatID id) const;
    int GetInt(PrefIntID id) const;
};
