#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/DataAsset.h"
#include "platform/devices/Random.h"

namespace Platform {
template <class T>
class TypeBuilder;
}

namespace Zo::LeaderBoard::Runtime {

// One successor of one context, as the chain is stored.
struct ChainElement {
    using Reflected = void;
    static void Reflect(Platform::TypeBuilder<ChainElement>& t);
    std::string key;
    std::string value;  // one character
    double probability = 0;
};

// Made-up rival names from a character chain: for every context of 1 to _order characters met in
// the training words, how often each next character followed it. Contexts and their successors keep
// the order in which training first met them, because a draw walks them in that order: the same
// seed gives the same names, also after the chain has been stored and read back.
//
// Characters are bytes; the training names are plain ASCII, lower-cased before training.
class MarkovWordlist : public Platform::DataAsset {
public:
    static void Reflect(Platform::TypeBuilder<MarkovWordlist>& t);

    struct Context {
        std::string key;
        std::vector<std::pair<char, double>> successors;
    };

    MarkovWordlist();

    // A new word list with these settings, trained on words.
    static std::unique_ptr<MarkovWordlist> FromData(int order, const std::vector<std::string>& words,
                                                    char startCharacter, char endCharacter);

    // Makes the chain usable once: from the stored chain when there is one, otherwise by training
    // on the authored word file (_trainingWords, one name a line, relative to contentRoot). False,
    // with a log line, when neither gives a chain.
    bool EnsureTrained(const std::string& contentRoot);
    // The word file's names, in order: blank lines and surrounding spaces dropped.
    static std::vector<std::string> ReadWords(const std::string& path, bool& found);

    void SetRandomSeed(int seed);
    // One successor of key, drawn; an unseen key backs off to its shorter tails, and a single
    // unseen character gives the end character.
    std::string PickNext(const std::string& key);
    // The walk of one draw r in [0, 1): the first successor whose running sum passes r.
    std::string PickNextAt(const std::string& key, double r) const;
    // One raw (lower-case) name of minLength to maxLength characters (maxLength when the two
    // cross). Empty when the chain is empty or maxLength is below 1.
    std::string GenerateName(int minLength, int maxLength);

    // The stored form: the chain flattened in order into _serializedChain, and rebuilt from it.
    void FlattenChain();
    void RebuildChain();

    const std::vector<Context>& Chain() const { return chain; }
    char StartCharacter() const;
    char EndCharacter() const;

    int _order = 3;
    std::string _startCharacter = "^";  // one character
    std::string _endCharacter = "$";    // one character
    std::vector<ChainElement> _serializedChain;
    std::string _trainingWords;  // the authored word file, relative to the content root

private:
    struct Counts {
        std::string key;
        std::vector<std::pair<char, int>> successors;
    };
    void GenerateChain(const std::vector<std::string>& words);
    static std::vector<Context> NormalizeChain(const std::vector<Counts>& counts);
    const Context* Find(const std::string& key) const;
    void Index();

    std::vector<Context> chain;
    std::unordered_map<std::string, size_t> index;
    Platform::Random random;
};

}  // namespace Zo::LeaderBoard::Runtime
