/*
 * Registers the leaderboard's reflected types, each under its full dotted name: one struct, one
 * asset and four components.
 */
#include "leaderboard/LeaderboardTypes.h"

#include "leaderboard/LeaderBoardManager.h"
#include "leaderboard/LeaderBoardPanel.h"
#include "leaderboard/MarkovWordlist.h"
#include "leaderboard/NameGenerator.h"
#include "leaderboard/Slot.h"
#include "platform/core/Reflection.h"

namespace Zo {

void RegisterLeaderboardTypes() {
    using namespace Platform;
    // These names are plain strings, so renaming a C++ class or namespace does not change them.
    // ChainElement is the element type of MarkovWordlist's _serializedChain.
    RegisterStruct<LeaderBoard::Runtime::ChainElement>("Zo.LeaderBoard.Runtime.ChainElement");
    RegisterAsset<LeaderBoard::Runtime::MarkovWordlist>("Zo.LeaderBoard.Runtime.MarkovWordlist");
    RegisterComponent<LeaderBoard::Markov::Generator::NameGenerator>("Zo.LeaderBoard.Markov.Generator.NameGenerator");
    RegisterComponent<LeaderBoard::Slot>("Zo.LeaderBoard.Slot");
    RegisterComponent<LeaderBoard::LeaderBoardManager>("Zo.LeaderBoard.LeaderBoardManager");
    RegisterComponent<LeaderBoard::LeaderBoardPanel>("Zo.LeaderBoard.LeaderBoardPanel");
}

}  // namespace Zo
