#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/DataAsset.h"

namespace Platform {
template <class T>
class TypeBuilder;
class Random;
}  // namespace Platform
namespace Zo::LeaderBoard::Runtime {
class MarkovWordlist;
}

namespace Zo::LeaderBoard::Markov::Generator {

// Display names for rivals: a raw name from the word list within the length bounds, about half of
// them capitalised. The word list is made ready when this wakes, so the first name costs no
// training.
class NameGenerator : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<NameGenerator>& t);

    void Awake() override { Prepare(); }
    // Makes the word list ready (trained once). Also for callers that need names before this
    // object has first been active.
    void Prepare();
    // Also kept as the last name. The capitals are drawn from the cosmetic random source, never the
    // race's.
    std::string GenerateName();
    // The same, with the capitals drawn from the caller's stream: a caller that must not disturb
    // the shared source (the race draws from it) brings its own.
    std::string GenerateName(Platform::Random& capitals);
    // Restarts the word list's own stream, so a seed gives the same raw names again.
    void SetRandomSeed(int seed);
    const std::string& LastName() const { return _name; }
    // "" stays ""; otherwise the first character in upper case, the rest as it is.
    static std::string UppercaseFirst(const std::string& s);

    Platform::AssetRef<Runtime::MarkovWordlist> _wordlist;
    int _minLength = 3;
    int _maxLength = 12;

private:
    std::string _name;
};

}  // namespace Zo::LeaderBoard::Markov::Generator
