#pragma once
#include <string>

namespace Zo::LeaderBoard {

// One place on the board. The place and the rival's own score are fixed when the board is made;
// while the player stands on the place, `score` shows the player's score instead, and `oldScore`
// gives the rival's back when the player moves on.
struct ScoreData {
    ScoreData(int _order, int _score, bool _isPlayer, std::string _nick)
        : order(_order), nick(std::move(_nick)), score(_score), oldScore(_score), isPlayer(_isPlayer) {}

    int order = 0;  // 1 is the top
    std::string nick;
    int score = 0;
    int oldScore = 0;
    bool isPlayer = false;
};

}  // namespace Zo::LeaderBoard
