/*
 * Trains a character chain on words and draws made-up names from it. The chain has to be filled
 * first, by EnsureTrained, FromData or RebuildChain; until then GenerateName gives an empty
 * string. Training counts the successors of each context, turns the counts into shares and then
 * builds the key lookup. GenerateName extends a name one PickNext at a time, and each pick takes
 * one draw from the list's own random stream.
 */
#include "leaderboard/MarkovWordlist.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/core/Reflection.h"

namespace Zo::LeaderBoard::Runtime {

namespace {
constexpr char DefaultStart = '^';
constexpr char DefaultEnd = '$';

// Seeds a list that is given no seed, so its names can differ from run to run; SetRandomSeed
// replaces the stream to make them repeatable.
std::uint64_t ClockSeed() {
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// A line of blanks comes back empty, which ReadWords drops. Cutting \r makes a file with Windows
// line ends give the same words.
std::string Trimmed(const std::string& line) {
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const auto last = line.find_last_not_of(" \t\r");
    return line.substr(first, last - first + 1);
}
}  // namespace

void ChainElement::Reflect(Platform::TypeBuilder<ChainElement>& t) {
    t.Field("key", &ChainElement::key).Field("value", &ChainElement::value).Field("probability", &ChainElement::probability, 0.0, 1.0);
}

void MarkovWordlist::Reflect(Platform::TypeBuilder<MarkovWordlist>& t) {
    t.Field("_order", &MarkovWordlist::_order, 1, 16)
        .Field("_startCharacter", &MarkovWordlist::_startCharacter)
        .Field("_endCharacter", &MarkovWordlist::_endCharacter)
        .Field("_serializedChain", &MarkovWordlist::_serializedChain)
        .Field("_trainingWords", &MarkovWordlist::_trainingWords);
}

MarkovWordlist::MarkovWordlist() : random(ClockSeed()) {}

char MarkovWordlist::StartCharacter() const {
    return _startCharacter.size() == 1 ? _startCharacter[0] : DefaultStart;
}
// An end setting that is not one character, or that equals the start mark, gives '$': with '^' set
// for both, the end becomes '$'.
char MarkovWordlist::EndCharacter() const {
    return _endCharacter.size() == 1 && _endCharacter[0] != StartCharacter() ? _endCharacter[0] : DefaultEnd;
}

std::unique_ptr<MarkovWordlist> MarkovWordlist::FromData(int order, const std::vector<std::string>& words,
                                                         char startCharacter, char endCharacter) {
    auto list = std::make_unique<MarkovWordlist>();
    // Training runs over lengths 1 to _order, so an order of 0 would store no context at all.
    list->_order = order < 1 ? 1 : order;
    list->_startCharacter = std::string(1, startCharacter);
    list->_endCharacter = std::string(1, endCharacter);
    list->GenerateChain(words);
    return list;
}

std::vector<std::string> MarkovWordlist::ReadWords(const std::string& path, bool& found) {
    std::vector<std::string> words;
    std::ifstream in(path);
    found = static_cast<bool>(in);
    for (std::string line; std::getline(in, line);) {
        std::string word = Trimmed(line);
        if (!word.empty()) words.push_back(std::move(word));
    }
    return words;
}

// A chain already present is kept, so a second call neither reads the file nor trains again. The
// result tells whether any context exists: a readable file without one usable word still gives
// false.
bool MarkovWordlist::EnsureTrained(const std::string& contentRoot) {
    if (!chain.empty()) return true;
    if (!_serializedChain.empty()) {
        RebuildChain();
        return !chain.empty();
    }
    if (_trainingWords.empty()) {
        Platform::Log("MarkovWordlist " + GetName() + ": no stored chain and no word file; it makes no names");
        return false;
    }
    bool found = false;
    const std::vector<std::string> words = ReadWords(contentRoot + "/" + _trainingWords, found);
    if (!found) {
        Platform::Log("MarkovWordlist " + GetName() + ": the word file " + _trainingWords + " cannot be read; it makes no names");
        return false;
    }
    GenerateChain(words);
    return !chain.empty();
}

void MarkovWordlist::GenerateChain(const std::vector<std::string>& words) {
    const char start = StartCharacter();
    const char end = EndCharacter();
    std::vector<Counts> counts;
    std::unordered_map<std::string, size_t> at;
    int skipped = 0;
    for (const std::string& raw : words) {
        std::string w;
        w.reserve(raw.size());
        for (char c : raw) w += Lower(c);
        // The padding and the end mark must stay apart from the letters.
        if (w.empty() || w.find(start) != std::string::npos || w.find(end) != std::string::npos) {
            ++skipped;
            continue;
        }
        // Shorter contexts are trained too, so PickNextAt has tails to back off to. For "ab" and
        // order 2, k = 1 walks "^ab$" and stores ^ to a, a to b, b to $; k = 2 walks "^^ab$" and
        // stores ^^ to a, ^a to b, ab to $.
        for (int k = 1; k <= _order; ++k) {
            const std::string padded = std::string(static_cast<size_t>(k), start) + w + end;
            const size_t n = static_cast<size_t>(k);
            // The bound leaves one character after each context, so the end mark, being last, is
            // only ever a successor and never part of a key.
            for (size_t s = 0; s + n < padded.size(); ++s) {
                std::string context = padded.substr(s, n);
                const char next = padded[s + n];
                // The map copies context, which leaves it free to be moved into counts below.
                // counts.size() is the position that new entry will take.
                auto [it, added] = at.try_emplace(context, counts.size());
                if (added) {
                    counts.push_back({std::move(context), {{next, 1}}});
                    continue;
                }
                auto& successors = counts[it->second].successors;
                bool seen = false;
                for (auto& [c, count] : successors)
                    if (c == next) {
                        ++count;
                        seen = true;
                        break;
                    }
                if (!seen) successors.emplace_back(next, 1);
            }
        }
    }
    if (skipped > 0)
        Platform::Log("MarkovWordlist " + GetName() + ": " + std::to_string(skipped) +
                      " training word(s) empty or holding the start or end character; left out");
    // Index stores positions in chain, so it has to run after the chain is replaced.
    chain = NormalizeChain(counts);
    Index();
}

// The sum is at least 1, because a context is stored together with its first successor. Counts of
// 3 and 1 become 0.75 and 0.25.
std::vector<MarkovWordlist::Context> MarkovWordlist::NormalizeChain(const std::vector<Counts>& counts) {
    std::vector<Context> out;
    out.reserve(counts.size());
    for (const Counts& c : counts) {
        long long sum = 0;
        for (const auto& s : c.successors) sum += s.second;
        Context context{c.key, {}};
        context.successors.reserve(c.successors.size());
        for (const auto& [next, count] : c.successors)
            context.successors.emplace_back(next, static_cast<double>(count) / static_cast<double>(sum));
        out.push_back(std::move(context));
    }
    return out;
}

void MarkovWordlist::Index() {
    index.clear();
    for (size_t i = 0; i < chain.size(); ++i) index.emplace(chain[i].key, i);
}

// The pointer leads into chain and holds only until the chain is trained or rebuilt again.
const MarkovWordlist::Context* MarkovWordlist::Find(const std::string& key) const {
    const auto it = index.find(key);
    return it == index.end() ? nullptr : &chain[it->second];
}

// A negative seed wraps to a large unsigned one: -1 becomes 2^64 - 1.
void MarkovWordlist::SetRandomSeed(int seed) {
    random = Platform::Random(static_cast<std::uint64_t>(static_cast<std::int64_t>(seed)));
}

std::string MarkovWordlist::PickNextAt(const std::string& key, double r) const {
    std::string k = key;
    const Context* context = Find(k);
    // With "xab" unseen this tries "ab", then "b", dropping the oldest character each time.
    while (!context) {
        if (k.size() <= 1) return std::string(1, EndCharacter());
        k.erase(0, 1);
        context = Find(k);
    }
    double sum = 0.0;
    // With shares 0.75 and 0.25, r = 0.5 takes the first successor and r = 0.8 the second.
    for (const auto& [next, probability] : context->successors) {
        sum += probability;
        if (r < sum) return std::string(1, next);
    }
    // Rounding, or stored probabilities that add up to less than 1, can leave r at or above the
    // final sum; the last successor takes that remainder. There is always one, since contexts are
    // created with a successor.
    return std::string(1, context->successors.back().first);
}

std::string MarkovWordlist::PickNext(const std::string& key) { return PickNextAt(key, random.NextDouble()); }

std::string MarkovWordlist::GenerateName(int minLength, int maxLength) {
    if (chain.empty() || maxLength < 1) return {};
    const char start = StartCharacter();
    const char end = EndCharacter();
    const size_t order = static_cast<size_t>(_order);
    const size_t most = static_cast<size_t>(maxLength);
    const size_t least = minLength < 0 ? 0 : static_cast<size_t>(minLength);
    // An end drawn too early leaves the name's last end mark in place, and the keys taken after it
    // can come to hold end marks themselves; no context holds one, so each such key backs off to
    // the end again and the name never grows. Such a name starts over after this many draws.
    const size_t drawCap = 16 * (most + order) + 64;
    constexpr int Attempts = 8;
    std::string t;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        // A key of start marks only is the context training stored for the beginning of a word.
        std::string key(order, start);
        std::string b = key;
        for (size_t draws = 0; draws < drawCap; ++draws) {
            b += PickNext(key);
            std::string s = b;
            t.clear();
            for (char c : s)
                if (c != start && c != end) t += c;
            const size_t i = s.rfind(end);
            // Tested before the minimum, so with a minimum of 5 and a maximum of 3 the name stops
            // at 3 letters.
            if (t.size() >= most) return t.substr(0, most);
            if (i != std::string::npos) {
                if (t.size() >= least) return t;
                // Too short to end here. The end mark and the letter before it are cut from s but
                // not from b, so only the next key steps back. With order 3, a minimum of 3 and b
                // = "^^^ab$", i is 5, s becomes "^^^a" and key "^^a"; drawing x then makes t
                // "abx", which is returned.
                s.resize(i >= 1 ? i - 1 : 0);
            }
            // An end mark on the first draw leaves s one shorter than the order, and without the
            // min the subtraction below would wrap.
            const size_t n = std::min(order, s.size());
            key = s.substr(s.size() - n);
        }
    }
    Platform::Log("MarkovWordlist " + GetName() + ": no name of " + std::to_string(minLength) + " characters in " +
                  std::to_string(Attempts) + " tries; gave \"" + t + "\"");
    return t;
}

void MarkovWordlist::FlattenChain() {
    _serializedChain.clear();
    for (const Context& c : chain)
        for (const auto& [next, probability] : c.successors)
            _serializedChain.push_back({c.key, std::string(1, next), probability});
}

// Elements of one key join the same context even when they are not adjacent, and contexts keep the
// order of their first element. Probabilities are taken as stored, without normalising them again.
void MarkovWordlist::RebuildChain() {
    chain.clear();
    index.clear();
    for (const ChainElement& e : _serializedChain) {
        if (e.key.empty() || e.value.size() != 1) continue;  // no context or no single successor
        auto [it, added] = index.try_emplace(e.key, chain.size());
        if (added) chain.push_back({e.key, {}});
        chain[it->second].successors.emplace_back(e.value[0], e.probability);
    }
}

}  // namespace Zo::LeaderBoard::Runtime
