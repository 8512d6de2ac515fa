#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/DataAsset.h"

namespace Platform {
template <class T>
class TypeBuilder;
}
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

    void Awake() override;
    // Also kept as the last name.
    std::string GenerateName();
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
