/*
 * Makes rival names out of the word list's raw names and a random choice of capital. Prepare
 * readies the word list; without one, names come out empty. Two streams are at work: the letters
 * come from the word list's own, the capital from the one the caller passes, so SetRandomSeed
 * repeats the letters but not the capitals.
 */
#include "leaderboard/NameGenerator.h"

#include "core/utility/GameRandom.h"
#include "leaderboard/MarkovWordlist.h"
#include "platform/content/ContentDatabase.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/devices/Random.h"

namespace Zo::LeaderBoard::Markov::Generator {

void NameGenerator::Reflect(Platform::TypeBuilder<NameGenerator>& t) {
    t.Field("_wordlist", &NameGenerator::_wordlist)
        // Beyond a few dozen letters no name fits a leaderboard row.
        .Field("_minLength", &NameGenerator::_minLength, 0, 64)
        .Field("_maxLength", &NameGenerator::_maxLength, 1, 64);
}

void NameGenerator::Prepare() {
    if (!_wordlist) {
        Platform::Log("NameGenerator: no word list is set; every name is empty");
        return;
    }
    // Without a content database the word file is looked up from the working directory.
    auto* content = Platform::Engine::Current().GetSystem<Platform::ContentDatabase>();
    _wordlist->EnsureTrained(content ? content->Root() : std::string("."));
}

std::string NameGenerator::GenerateName() { return GenerateName(Utility::CosmeticRandom()); }

std::string NameGenerator::GenerateName(Platform::Random& capitals) {
    _name = _wordlist ? _wordlist->GenerateName(_minLength, _maxLength) : std::string();
    // The draw is made even for an empty name, so the caller's stream moves on by one value per
    // name.
    if (capitals.Value() <= 0.5f) _name = UppercaseFirst(_name);
    return _name;
}

void NameGenerator::SetRandomSeed(int seed) {
    if (_wordlist) _wordlist->SetRandomSeed(seed);
}

std::string NameGenerator::UppercaseFirst(const std::string& s) {
    if (s.empty()) return s;
    std::string out = s;
    if (out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
    return out;
}

}  // namespace Zo::LeaderBoard::Markov::Generator
