/*
 * Trains small Markov chains from word lists and checks three things: what the chain stores, which
 * character a given draw picks, and what names come out. Chains trained from two or three words
 * make each expected result easy to work out by hand, while the game's own word file serves the
 * tests that need variety. Names depend only on the trained chain and the seed, so comparing two
 * runs also compares two chains. The last test runs a bare word list in lock step with a generator
 * component to tell which names were capitalised.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "core/utility/GameRandom.h"
#include "leaderboard/MarkovWordlist.h"
#include "leaderboard/NameGenerator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/devices/Random.h"
#include "platform/support/EngineWorld.h"

using Zo::LeaderBoard::Markov::Generator::NameGenerator;
using Zo::LeaderBoard::Runtime::MarkovWordlist;

namespace {

using Successors = std::vector<std::pair<char, double>>;
using Chain = std::vector<std::pair<std::string, Successors>>;

// Turns the chain's own entries into plain pairs, which EXPECT_EQ can compare as a whole, order
// included.
Chain Flat(const MarkovWordlist& list) {
    Chain out;
    for (const auto& c : list.Chain()) out.push_back({c.key, c.successors});
    return out;
}

// Seeds before the first draw, so a run depends only on the chain, the seed and the bounds, not on
// names drawn earlier from the same list.
std::vector<std::string> Names(MarkovWordlist& list, int seed, int count, int minLength, int maxLength) {
    list.SetRandomSeed(seed);
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back(list.GenerateName(minLength, maxLength));
    return names;
}

// The game's own training names, trained as at start-up.
std::unique_ptr<MarkovWordlist> GameList() {
    bool found = false;
    auto words = MarkovWordlist::ReadWords(LASTSPOT_SOURCE_DIR "/content/names/RivalNames.txt", found);
    // EXPECT, not ASSERT: a fatal assertion can only stand in a function that returns void.
    EXPECT_TRUE(found);
    return MarkovWordlist::FromData(3, words, '^', '$');
}

TEST(MarkovWordlist, TrainingKeepsContextsAndSuccessorsInTheOrderFirstMet) {
    auto ab = MarkovWordlist::FromData(2, {"ab"}, '^', '$');
    // Order 2 stores the contexts of one character first, then those of two. '^' pads the start,
    // which is why '^^' is a context of its own, and '$' follows the last letter.
    const Chain expected = {{"^", {{'a', 1.0}}},  {"a", {{'b', 1.0}}},  {"b", {{'$', 1.0}}},
                            {"^^", {{'a', 1.0}}}, {"^a", {{'b', 1.0}}}, {"ab", {{'$', 1.0}}}};
    EXPECT_EQ(Flat(*ab), expected);
    // Each context here has a single successor, so no seed can lead anywhere but to "ab".
    for (int seed : {1, 2, 3}) EXPECT_EQ(Names(*ab, seed, 5, 1, 12), std::vector<std::string>(5, "ab"));

    // Upper case is trained as lower case; counts become shares.
    auto two = MarkovWordlist::FromData(1, {"Ab", "ac", "ab"}, '^', '$');
    ASSERT_GE(two->Chain().size(), 2u);
    EXPECT_EQ(two->Chain()[1].key, "a");
    // In the three words 'a' is followed by 'b' twice and by 'c' once, hence 2/3 and 1/3, with 'b'
    // first because it was met first.
    const Successors shares = {{'b', 2.0 / 3.0}, {'c', 1.0 / 3.0}};
    EXPECT_EQ(two->Chain()[1].successors, shares);
}

TEST(MarkovWordlist, ADrawWalksTheSuccessorsInOrderAndUnseenContextsBackOff) {
    auto list = MarkovWordlist::FromData(1, {"ab", "ac"}, '^', '$');
    struct Case {
        const char* key;
        double r;
        // After 'a' the shares are 0.5 for 'b' and 0.5 for 'c'. A draw below the running sum takes
        // that successor, so 0.49 gives 'b' and 0.5 itself already belongs to 'c'.
        const char* next;
    } cases[] = {
        {"a", 0.0, "b"}, {"a", 0.49, "b"}, {"a", 0.5, "c"}, {"a", 0.999999, "c"},
        {"a", 1.0, "c"},    // rounding past the sum: the last successor
        {"za", 0.0, "b"},   // 'za' was never met: drawn from 'a'
        {"zqa", 0.7, "c"},  // backs off twice
        {"z", 0.0, "$"},    // one unseen character: the end
        {"", 0.0, "$"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.key << " " << c.r);
        EXPECT_EQ(list->PickNextAt(c.key, c.r), c.next);
    }
}

TEST(MarkovWordlist, NamesKeepToTheirLengthBounds) {
    // An end drawn too early: '^^ab$' is cut back to '^^a', the next draw gives 'b'.
    auto ab = MarkovWordlist::FromData(2, {"ab"}, '^', '$');
    EXPECT_EQ(Names(*ab, 4, 3, 3, 12), std::vector<std::string>(3, "abb"));
    auto alphabet = MarkovWordlist::FromData(2, {"abcdefghijklmnop"}, '^', '$');
    EXPECT_EQ(alphabet->GenerateName(1, 5), "abcde");  // cut at the bound, no end drawn
    EXPECT_EQ(alphabet->GenerateName(1, 0), "");
    EXPECT_EQ(MarkovWordlist().GenerateName(3, 12), "");  // nothing trained

    auto game = GameList();
    struct Case {
        int minLength, maxLength;
    } cases[] = {{3, 12}, {1, 4}, {6, 6}, {8, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.minLength << ".." << c.maxLength);
        for (const std::string& name : Names(*game, 99, 200, c.minLength, c.maxLength)) {
            const int n = static_cast<int>(name.size());
            if (c.minLength <= c.maxLength) {
                EXPECT_GE(n, c.minLength) << name;
                EXPECT_LE(n, c.maxLength) << name;
            } else {
                EXPECT_EQ(n, c.maxLength) << name;  // crossed bounds: always the upper one
            }
            // The cast matters because std::islower is undefined for a negative char. The check
            // also proves that neither '^' nor '$' ends up in a name.
            for (char ch : name) EXPECT_TRUE(std::islower(static_cast<unsigned char>(ch))) << name;
        }
    }
}

TEST(MarkovWordlist, TheSameSeedGivesTheSameNamesAlsoAfterStoringTheChain) {
    auto game = GameList();
    ASSERT_FALSE(game->Chain().empty());
    const auto first = Names(*game, 7, 50, 3, 12);
    EXPECT_EQ(Names(*game, 7, 50, 3, 12), first);
    // Guards against a seed that is ignored: without this line, a list that repeats itself
    // whatever the seed would pass.
    EXPECT_NE(Names(*game, 8, 50, 3, 12), first);

    game->FlattenChain();
    MarkovWordlist stored;
    // Only the order and the flattened chain are carried over, so equal names afterwards show that
    // these two and the seed are enough.
    stored._order = game->_order;
    stored._serializedChain = game->_serializedChain;
    stored.RebuildChain();
    EXPECT_EQ(Flat(stored), Flat(*game));
    EXPECT_EQ(Names(stored, 7, 50, 3, 12), first);
}

TEST(MarkovWordlist, TrainsFromItsWordFileOnceAndSaysWhenItCannot) {
    MarkovWordlist list;
    list._trainingWords = "names/RivalNames.txt";
    ASSERT_TRUE(list.EnsureTrained(LASTSPOT_SOURCE_DIR "/content"));
    EXPECT_EQ(Flat(list), Flat(*GameList()));

    Platform::LogCapture log;
    // The failures below are provoked on purpose. Quiet mode is on only around them, and the
    // capture still receives the messages.
    Platform::SetLogQuiet(true);
    MarkovWordlist missing;
    missing._trainingWords = "names/NoSuchFile.txt";
    EXPECT_FALSE(missing.EnsureTrained(LASTSPOT_SOURCE_DIR "/content"));
    // The empty word and "a$b", which contains the end mark, are the two words the log message
    // counts.
    auto odd = MarkovWordlist::FromData(1, {"", "a$b", "ok"}, '^', '$');
    Platform::SetLogQuiet(false);
    EXPECT_TRUE(log.Contains("NoSuchFile.txt cannot be read"));
    EXPECT_TRUE(log.Contains("2 training word(s)"));
    EXPECT_EQ(odd->Chain().size(), 3u);  // '^', 'o', 'k': only "ok" was trained
}

TEST(NameGenerator, CapitalisesAboutHalfOfTheRawNames) {
    EXPECT_EQ(NameGenerator::UppercaseFirst(""), "");
    EXPECT_EQ(NameGenerator::UppercaseFirst("ab"), "Ab");
    EXPECT_EQ(NameGenerator::UppercaseFirst("Ab"), "Ab");

    Testing::EngineWorld world;
    auto list = GameList();
    // Twin of the generator's list with the same seed. It yields each name before capitalising, as
    // long as both lists make the same draws in step.
    auto raw = GameList();
    list->SetRandomSeed(5);
    raw->SetRandomSeed(5);
    auto* generator = Platform::GameObject::Create("Names")->AddComponent<NameGenerator>();
    generator->_wordlist = list.get();
    // The seed makes the count of capitalised names the same on each run.
    Zo::Utility::GameRandom().Seed(3);
    int capitalised = 0;
    constexpr int Count = 400;
    for (int i = 0; i < Count; ++i) {
        const std::string plain = raw->GenerateName(3, 12);
        const std::string shown = generator->GenerateName();
        EXPECT_EQ(generator->LastName(), shown);
        // Raw names are lower case and at least three letters long, so an unchanged name was not
        // capitalised.
        if (shown == plain) continue;
        EXPECT_EQ(shown, NameGenerator::UppercaseFirst(plain));
        ++capitalised;
    }
    // With 400 names the count must lie strictly between 160 and 240.
    EXPECT_GT(capitalised, Count * 4 / 10);
    EXPECT_LT(capitalised, Count * 6 / 10);
}

}  // namespace
