#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "boot/MenuHand.h"
#include "boot/PlayerBot.h"

namespace Zo::LeaderBoard {
class LeaderBoardManager;
}

namespace Zo::Boot {

class GameHost;
class ReplayRecorder;
class ReplayPlayer;
struct Replay;

struct AutoplayOptions {
    std::string dataDir;     // the stored state played from (and written by the game)
    std::string contentDir;
    std::uint64_t seed = 0x5EED;  // seeds the game's random source and the bot's
    int levels = 1;               // levels to play
    int onlyLevel = -1;           // >= 0: every level played is this template index
    float levelTimeout = 180;     // game seconds; a level still undecided then counts as failed
    float menuDelay = 1.0f;       // game seconds from a result before the bot touches a screen's button
    bool shop = true;             // between levels the bot buys the cheapest car it can afford, and drives it
    long maxFrames = -1;          // a hard stop for the whole run; < 0 for none
    bool framesShown = true;      // false: no frame of the run is ever drawn (purely visual work is left out)
    BotSkill skill;
    // Writes the run down there (the bot's touches, the frames); kept by the caller.
    Replay* record = nullptr;
    // Plays a recorded run's touches instead of the bot's; the rest of the run goes as it did.
    const Replay* play = nullptr;
};

struct LevelRecord {
    int played = -1;  // the level template index
    bool win = false;
    bool timedOut = false;  // failed by the timeout, not by the game
    int score = 0;
    int money = 0;
    int band = -1;  // the best parking band of the level
    double gameSeconds = 0;
    long frames = 0;
    int balance = 0;  // the main money once the level's screens are through (its reward paid)
    int carsOwned = 1;
    int car = 0;      // the car the level was driven in
};

struct AutoplayReport {
    std::uint64_t seed = 0;
    std::vector<LevelRecord> levels;
    double wallSeconds = 0;

    int Wins() const;
    // {"seed":S,"levels":[...],"wall_seconds":W}; without wall_seconds when `withWallTime` is false,
    // so that two runs can be compared.
    std::string ToJson(bool withWallTime = true) const;
};

// A batch run: starts the game from the stored state in dataDir and lets the bot play the given
// number of levels. Between levels the bot goes through the real screens with its finger: the
// shop before a level when it can afford a car, and after a result the win screen's NEXT and the
// leaderboard's CONTINUE, or the fail screen's RESTART. After the last level it stays until that
// level's screens are through (its reward paid, its place on the board stored). Every frame is
// one fixed physics step (0.02 s) of game time, so the same seed and stored state give the same
// run.
class AutoplayRun {
public:
    explicit AutoplayRun(AutoplayOptions options);
    ~AutoplayRun();
    AutoplayRun(const AutoplayRun&) = delete;
    AutoplayRun& operator=(const AutoplayRun&) = delete;

    // Starts the game. False (with Error()) when it cannot run.
    bool Start();
    // One frame: the bot looks and touches, the game steps, the flow goes on. False once done.
    bool Step();
    // Start, then Step until done; the report.
    const AutoplayReport& Run();
    // Ends the run where it is (asked to stop): the report keeps the levels decided so far.
    void Stop();

    bool Done() const { return done; }
    // A level is on and undecided: the bot is playing.
    bool Playing() const { return phase == Phase::Playing; }
    const AutoplayReport& Report() const { return report; }
    const std::string& Error() const { return error; }
    GameHost& Host() { return *host; }
    const PlayerBot& Bot() const { return bot; }
    // Frame length of the run, game seconds.
    static constexpr float FrameSeconds = 0.02f;

private:
    enum class Phase { Loading, Shopping, Playing, Ending };
    struct Listening;

    void OnLevelLoaded();
    void BeginPlaying();
    void OnResult(bool win);
    void PinLevel(int levelCount);
    // The path of the card's buy button of the cheapest car the wallet affords, or empty.
    std::string CarToBuy() const;
    void StepShopping(double now);
    void StepScreens(double now);
    // The level's record takes the wallet and the garage as they stand.
    void TakeStock(LevelRecord& record) const;

    AutoplayOptions options;
    std::unique_ptr<GameHost> host;
    std::unique_ptr<ReplayRecorder> recorder;  // hears the host's UI: goes before it
    std::unique_ptr<ReplayPlayer> player;
    std::unique_ptr<Listening> listening;
    PlayerBot bot;
    ScreenReader eyes;
    MenuHand hand;
    std::string buyPath;  // the card being bought while shopping
    int shopStep = 0;
    bool shopWasOpen = false;
    bool stockTaken = false;  // the ending level's balance and garage are in its record
    bool ledOn = false;  // a button leading on was pressed: the screens only lift the finger now
    // The leaderboard, looked up again only when the hierarchy changed shape.
    const LeaderBoard::LeaderBoardManager* board = nullptr;
    std::uint64_t boardAt = ~std::uint64_t{0};
    long lastFind = 0;
    AutoplayReport report;
    LevelRecord current;
    Phase phase = Phase::Loading;
    double levelStartTime = 0;
    long levelStartFrame = 0;
    double phaseStartTime = 0;
    double gameTime = 0;  // game seconds since the start, summed in double
    long frame = 0;
    bool done = false;
    bool started = false;
    double wallStart = 0;
    std::string error;
};

}  // namespace Zo::Boot
