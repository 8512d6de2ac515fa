// The leaderboard: the rivals made at start-up, where the player stands, the window of rows on
// screen, the climb after a win (rows passed, ticks, the place stored when it is over), damaged
// stored values and the panel's continue button.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "audio/support/AudioWorld.h"
#include "core/economy/ScoreController.h"
#include "core/events/EventArgs.h"
#include "core/events/Listener.h"
#include "core/pool/PoolObject.h"
#include "core/pool/PoolingManager.h"
#include "core/utility/GameRandom.h"
#include "leaderboard/LeaderBoardManager.h"
#include "leaderboard/LeaderBoardPanel.h"
#include "leaderboard/LeaderboardTypes.h"
#include "leaderboard/Slot.h"
#include "menus/CurrencyPanel.h"
#include "menus/MenuManager.h"
#include "menus/MenuTypes.h"
#include "menus/Panels.h"
#include "platform/content/ContentDatabase.h"
#include "platform/core/Instantiate.h"
#include "platform/devices/Random.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"

namespace {

using Zo::LeaderBoard::LeaderBoardManager;
using Zo::LeaderBoard::LeaderBoardPanel;
using Zo::LeaderBoard::ScoreData;
using Zo::LeaderBoard::Slot;
using Zo::Managers::Pool::PoolID;

// The real panel and rows from the content, under a canvas, with the menus, the pools of the two
// row kinds and the sound table of the audio tests.
class Board : public ::testing::Test, public AudioTest::SoundAssets, public Testing::ManagerWorld {
protected:
    // Builds everything around the board but does not make the board itself: tests set the top
    // score and the seed first and then call Make, or leave the board unmade on purpose. The sound
    // list is a parameter so that a derived fixture can pass a different table.
    explicit Board(std::vector<AudioTest::SoundSpec> sounds = AudioTest::DefaultSounds())
        : SoundAssets(sounds), ManagerWorld(Options()) {
        settings.Initialize();
        auto* audioObject = Platform::GameObject::Create("AudioManager");
        audio = audioObject->AddComponent<Zo::Managers::AudioManager>();
        audio->scriptableAudio = &table;
        audio->soundMixerGroup = &soundGroup;
        audio->musicMixerGroup = &musicGroup;
        audio->Initialize();
        main->audioManager = audio;

        // Only the board's pools: the rest of the project's serve the race.
        rowPools.poolObjects.resize(Zo::Managers::Pool::PoolIDCount);
        // The table is sized for every pool id because the id is the index into it; only these two
        // entries are filled. The pool's name doubles as the file name of its row template.
        for (PoolID id : {PoolID::LBPlayerSlot, PoolID::LBOtherSlot}) {
            Zo::Managers::Pool::PoolObject& entry = rowPools.poolObjects[static_cast<size_t>(id)];
            entry.poolName = Zo::Managers::Pool::PoolIDName(id);
            entry.objectTemplate = Platform::TemplateRef(
                content->GetTemplate(std::string("templates/ui/") + entry.poolName), "ui");
            // Two is far fewer than the rows of a full window of ten, so the tests also rely on
            // the pool handing out more than it was filled with.
            entry.objectCount = 2;
        }
        auto* poolObject = Platform::GameObject::Create("Pool");
        pools = main->GetGameObject()->AddComponent<Zo::Managers::PoolingManager>();
        pools->poolParent = poolObject->GetTransform();
        pools->poolingData = &rowPools;
        main->poolingManager = pools;
        pools->Initialize();

        canvas = Platform::CreateUIObject("Canvas");
        canvas->GetGameObject()->AddComponent<Platform::Canvas>();
        Platform::GameObject* panelObject =
            Platform::Instantiate(content->GetTemplate("templates/ui/LeaderBoardPanel"), canvas->GetTransform());
        panel = panelObject->GetComponent<LeaderBoardPanel>();
        // The board under test is the one the panel itself refers to, so calls on the panel and
        // calls on the board act on the same object.
        board = panel->LBManager.Get();
        auto* menuObject = Platform::GameObject::Create("Menus");
        menus = menuObject->AddComponent<Zo::Managers::MenuManager>();
        menus->leaderBoardPanel = panel;
        main->menuManager = menus;
        menus->Initialize();
    }

    // Static because it is called while the bases are still being constructed, before there is a
    // fixture object to use.
    static Testing::ManagerOptions Options() {
        Testing::ManagerOptions o;
        o.engine = {.audio = true, .content = true, .ui = true, .types = [] {
                        Platform::RegisterPlatformTypes();
                        Zo::RegisterCoreTypes();
                        Zo::RegisterAudioGameTypes();
                        Zo::RegisterMenuTypes();
                        Zo::RegisterLeaderboardTypes();
                    }};
        o.settings = true;
        return o;
    }

    // A board made as at start-up from a seed of the shared source.
    void Make(int topScore, int total, std::uint64_t seed = 7) {
        // The rivals follow from the state of the shared source, so it is seeded before
        // Initialize. The same seed and top score give the same rivals, which lets a test read
        // scores from one board and use them on the next.
        Zo::Utility::GameRandom().Seed(seed);
        board->maxScore = topScore;
        board->Initialize(total);
    }
    const std::vector<ScoreData>& Entries() const { return board->Entries(); }
    // Places count from 1 and the list from 0, so place 10 is index 9. On the player's own place
    // this is the player's total, not the rival's score; at() throws for a place off the board.
    int ScoreAt(int order) const { return Entries().at(static_cast<size_t>(order - 1)).score; }
    // The default of -1 is no valid place, so a missing entry cannot pass for a stored one.
    int Stored() { return prefs.GetInt("LB_ORDER", -1); }
    // Runs whole frames at 60 per second. Adding 0.5 rounds to the nearest count, so 0.05 s is 3
    // frames even if the float product lands just under 3.
    void Seconds(float real) { engine.StepFrames(static_cast<int>(real * 60.0f + 0.5f), 1.0f / 60.0f); }
    // Counts all plays of the clip so far, so a test takes the count before a climb and compares
    // the difference.
    size_t Ticks() const { return audioDevice->CountPlays("SlotClip"); }
    float H() const { return board->slotYHeight; }

    // A copy of what one row shows, so rows can be compared after the board has moved on or given
    // its slots back.
    struct Row {
        std::string order, name, score;
        float y;  // on the board, the scroll included
        float alpha;
        bool you;
    };
    // The rows on show, top to bottom.
    std::vector<Row> Rows() const {
        std::vector<Row> rows;
        // The rivals' parent scrolls during a climb while the player's row hangs under another
        // parent, so the scroll is added to the rivals only. With the parent at -5 pitches, a
        // rival placed at 7 pitches reads as 2.
        const float scroll = board->otherSlotParent->GetAnchoredPosition().y;
        for (const auto& ref : board->Rows()) {
            const Slot* s = ref.Get();
            // Empty references and inactive slots are skipped: they are not on show.
            if (!s || !s->GetGameObject()->IsActiveSelf()) continue;
            // The player's row is known by its parent, not by its text, so the tests can check the
            // name separately.
            const bool you = s->GetTransform()->GetParent() == board->playerSlotParent->GetTransform();
            rows.push_back({s->txtOrder->text, s->txtName->text, s->txtScore->text,
                            s->AnchoredPos().y + (you ? 0.0f : scroll),
                            s->GetGameObject()->GetComponent<Platform::CanvasGroup>()->GetAlpha(), you});
        }
        // Heights grow upwards, so the top row has the largest y. The stable sort keeps rows of
        // equal height in the board's own order.
        std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.y > b.y; });
        return rows;
    }
    // Empty when the player has no row on show; tests that cannot be sure of one assert it before
    // use.
    std::optional<Row> YouRow() const {
        for (const Row& r : Rows())
            if (r.you) return r;
        return std::nullopt;
    }

    Zo::Managers::AudioManager* audio = nullptr;
    Zo::Managers::Pool::PoolingAsset rowPools;
    Zo::Managers::PoolingManager* pools = nullptr;
    Platform::RectTransform* canvas = nullptr;
    LeaderBoardPanel* panel = nullptr;
    LeaderBoardManager* board = nullptr;
    Zo::Managers::MenuManager* menus = nullptr;
};

// ----- the rivals

TEST_F(Board, RivalsFallInStepsOfTenToNineteenToZeroAndTheSharedSourceIsLeftAlone) {
    // The first rival already stands one step below the start. A top of 0 or less falls back to
    // the default, and INT_MAX is cut to the largest top allowed. From 1, the first step reaches
    // zero, which leaves a single rival.
    struct Case {
        int topScore;
        int start;  // what the steps fall from
    } cases[] = {{100, 100}, {0, LeaderBoardManager::DefaultTopScore}, {-5, LeaderBoardManager::DefaultTopScore},
                 {1, 1}, {25, 25}, {4800, 4800}, {INT_MAX, LeaderBoardManager::MostTopScore}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.topScore);
        Zo::Utility::GameRandom().Seed(3);
        // Making a board may read this state but must not advance it, so the value before and
        // after has to be equal.
        const std::uint64_t before = Zo::Utility::GameRandom().State();
        board->maxScore = c.topScore;
        board->Initialize(0);
        EXPECT_EQ(Zo::Utility::GameRandom().State(), before) << "the board drew from the race's source";
        ASSERT_FALSE(Entries().empty());
        int previous = c.start;
        for (size_t i = 0; i < Entries().size(); ++i) {
            const ScoreData& e = Entries()[i];
            EXPECT_EQ(e.order, static_cast<int>(i) + 1);
            // For a rival both scores agree. The player's entry is exempt, since its score is the
            // player's total while oldScore keeps that of the rival whose place was taken.
            EXPECT_EQ(e.oldScore, e.isPlayer ? e.oldScore : e.score);
            const int step = previous - e.oldScore;
            // A full step is 10 to 19. The last one is cut off at zero and may be shorter: from 6
            // it is only 6, so just the upper bound holds there.
            if (e.oldScore > 0) {
                EXPECT_GE(step, 10) << "place " << e.order;
                EXPECT_LE(step, 19) << "place " << e.order;
            } else {
                EXPECT_EQ(i + 1, Entries().size()) << "only the last rival has nothing";
                EXPECT_LE(step, 19);
            }
            EXPECT_GE(e.nick.size(), 3u) << "place " << e.order;
            // Steps are measured between the rivals' own scores; the player's total would break
            // the chain at the player's place.
            previous = e.oldScore;
        }
        EXPECT_EQ(Entries().back().oldScore, 0);
        // About one rival per 14.5 points.
        EXPECT_NEAR(static_cast<double>(Entries().size()), c.start / 14.5, c.start / 14.5 * 0.1 + 1.5);
    }
}

TEST_F(Board, TheSameSeedMakesTheSameBoardAndAnotherSeedAnother) {
    // Copies the scores and nicks out, because the next Make rebuilds the list they came from.
    auto made = [&](std::uint64_t seed) {
        Make(1000, 0, seed);
        std::vector<std::pair<int, std::string>> out;
        for (const ScoreData& e : Entries()) out.emplace_back(e.oldScore, e.nick);
        return out;
    };
    const auto first = made(11);
    EXPECT_EQ(made(11), first);
    EXPECT_NE(made(12), first);
}

// ----- where the player stands

TEST_F(Board, ThePlayerTakesTheFirstPlaceWhoseRivalScoredNoMoreAndThePlaceIsStored) {
    Make(1000, 0);
    const int n = static_cast<int>(Entries().size());
    // Read once and used for all cases: every Make below has the same seed and top score, so these
    // rivals come back unchanged. With a total of 0 the player is last, so places 1, 9 and 10
    // still hold rivals' scores.
    const int s10 = ScoreAt(10), s9 = ScoreAt(9), top = ScoreAt(1);
    // The place is the first from the top whose rival has no more points than the player.
    // Neighbours are at least 10 apart, so s10 + 1 is still below s9, and s9 - 1 is still enough
    // for place 10.
    struct Case {
        const char* name;
        int total;
        int place;
    } cases[] = {
        {"nothing: the last place, whose rival has 0", 0, n},
        {"equal to a rival: on that rival's place", s10, 10},
        {"one above a rival", s10 + 1, 10},
        {"one below the rival above", s9 - 1, 10},
        {"the top score", top, 1},
        {"above the top", top + 5000, 1},
        {"the most a total can be", INT_MAX, 1},
        {"negative counts as nothing", -40, n},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Text left in the entry shows that Make replaces it with the new place instead of keeping
        // what was stored.
        prefs.SetString("LB_ORDER", "stale");
        Make(1000, c.total);
        ASSERT_NE(board->PlayerEntry(), nullptr);
        EXPECT_EQ(board->PlayerEntry()->order, c.place);
        EXPECT_EQ(board->ActiveOrder(), c.place);
        EXPECT_EQ(Stored(), c.place);
        EXPECT_EQ(board->PlayerEntry()->score, std::max(0, c.total));
        int players = 0;
        for (const ScoreData& e : Entries()) {
            // A bool adds 0 or 1, so this counts the entries marked as the player; exactly one is
            // expected after any total.
            players += e.isPlayer;
            if (!e.isPlayer) {
                EXPECT_EQ(e.score, e.oldScore);
            }
        }
        EXPECT_EQ(players, 1);
    }
}

TEST_F(Board, ChangeScoreMovesThePlayerAtOnceAndGivesTheRivalItsScoreBack) {
    Make(1000, 0);
    const int last = static_cast<int>(Entries().size());
    // The player starts last with 0 points. A total equal to the 20th rival's score takes that
    // rival's place, and the last entry becomes a plain rival with its 0 again.
    board->ChangeScore(ScoreAt(20));
    EXPECT_EQ(board->ActiveOrder(), 20);
    EXPECT_EQ(Stored(), 20);
    EXPECT_FALSE(Entries().back().isPlayer);
    EXPECT_EQ(Entries().back().score, 0);
    EXPECT_EQ(Entries().at(static_cast<size_t>(last - 1)).order, last);
    EXPECT_FALSE(board->IsClimbing());
}

// ----- the window on screen

TEST_F(Board, WithoutAClimbTheWindowSitsAroundThePlayer) {
    // The window runs from five places above the player to four below, so place 40 shows 35 to 44.
    // Near the top it starts at place 1 and keeps ten rows. At the last place nothing follows,
    // which leaves six. Place 1 puts the player's row two pitches up and place 3 two pitches down;
    // the other places listed keep it at height 0.
    struct Case {
        int place;     // 0: the last
        float youY;    // in pitches
        int firstShown;  // the place of the top row (0: five above the last)
        int rows;
    } cases[] = {{1, 2, 1, 10}, {2, 0, 1, 10}, {3, -2, 1, 10}, {4, 0, 1, 10},
                 {6, 0, 1, 10}, {40, 0, 35, 10}, {0, 0, 0, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        Make(1000, 0);
        const int n = static_cast<int>(Entries().size());
        const int place = c.place ? c.place : n;
        // Giving the board the total first leaves nothing to gain when it is shown, so it stands
        // still instead of climbing.
        board->ChangeScore(ScoreAt(place));
        board->ShowLeaderBoard(ScoreAt(place));
        EXPECT_FALSE(board->IsClimbing());
        const std::vector<Row> rows = Rows();
        ASSERT_EQ(static_cast<int>(rows.size()), c.rows);
        const int first = c.firstShown ? c.firstShown : n - 5;
        for (size_t k = 0; k < rows.size(); ++k) {
            EXPECT_EQ(rows[k].order, "#" + std::to_string(first + static_cast<int>(k)));
            if (k > 0) {
                EXPECT_FLOAT_EQ(rows[k - 1].y - rows[k].y, H());
            }
        }
        const std::optional<Row> you = YouRow();
        ASSERT_TRUE(you);
        EXPECT_EQ(you->order, "#" + std::to_string(place));
        EXPECT_EQ(you->name, "You");
        EXPECT_EQ(you->score, std::to_string(ScoreAt(place)));
        EXPECT_FLOAT_EQ(you->y, c.youY * H());
    }
}

TEST_F(Board, ShowingTwiceWithTheSameScoreStandsStillAndReusesTheRows) {
    Make(1000, 0);
    board->ChangeScore(ScoreAt(40));
    board->ShowLeaderBoard(ScoreAt(40));
    // The number of spare rivals' rows left while ten rows are out. The second showing has to end
    // with the same number.
    const size_t idle = pools->FindQueue(PoolID::LBOtherSlot)->Count();
    board->ShowLeaderBoard(ScoreAt(40));
    EXPECT_FALSE(board->IsClimbing());
    EXPECT_EQ(board->ActiveOrder(), 40);
    EXPECT_EQ(Rows().size(), 10u);
    // The first showing's rows went back and came out again: the pool did not grow.
    EXPECT_EQ(pools->FindQueue(PoolID::LBOtherSlot)->Count(), idle);
}

TEST_F(Board, ABoardShownBeforeItWasMadeMakesItselfForTheScoreShown) {
    board->maxScore = 1;  // one rival, with nothing
    // No Initialize comes first here. The 30 points beat the only rival, so the player takes the
    // single place, and its row is the only one on show.
    board->ShowLeaderBoard(30);
    ASSERT_EQ(Entries().size(), 1u);
    EXPECT_EQ(board->ActiveOrder(), 1);
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_TRUE(Rows()[0].you);
    EXPECT_EQ(Rows()[0].score, "30");
}

// ----- the climb

TEST_F(Board, AClimbOfKPlacesPassesKRowsTicksKTimesAndStoresThePlaceWhenItIsOver) {
    // Nine extra points pass nobody, since the next rival is at least 10 above. Three points over
    // the rival on 35 still stop short of 34. Only at the top can the surplus be large, as no one
    // stands above.
    struct Case {
        const char* name;
        int from;  // place, 0: the last
        int to;    // place
        int gainedOverRival;  // how far above the target rival's score the new total is
    } cases[] = {
        {"passes nobody", 40, 40, 9},
        {"one place", 40, 39, 0},
        {"five places", 40, 35, 3},
        {"to the top from below it", 8, 1, 4000},
        {"from the last place", 0, 60, 0},
        {"among the top three", 3, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(1000, 0);
        const int n = static_cast<int>(Entries().size());
        const int from = c.from ? c.from : n;
        board->ChangeScore(ScoreAt(from));
        const int oldScore = ScoreAt(from);
        // Exactly a rival's score puts the player on that rival's place.
        const int newScore = c.to == c.from ? oldScore + c.gainedOverRival : ScoreAt(c.to) + c.gainedOverRival;
        // Moving from place 40 to 35 passes five rows; this number is compared with the rows
        // counted, the ticks and the scroll.
        const int k = from - c.to;
        const size_t ticksBefore = Ticks();

        board->ShowLeaderBoard(newScore);
        // A gain that passes nobody still counts as a climb: the score runs up while the rows stay
        // where they are.
        ASSERT_TRUE(board->IsClimbing());
        // A changed place of 0 stands for no change, as places start at 1.
        EXPECT_EQ(board->ChangedOrder(), k > 0 ? c.to : 0);
        // The window: five places above the target down to four below the player; the target's
        // own row is the gap the player's row comes to.
        const std::vector<Row> start = Rows();
        // From 40 to 35 the rows run from 30 to 44. When the target is place 1 its own row is the
        // gap and nothing lies above it, so the list starts at 2.
        const int top = k > 0 && c.to == 1 ? 2 : std::max(1, c.to - 5);
        const int bottom = std::min(n, from + 4);
        EXPECT_EQ(start.front().order, "#" + std::to_string(top));
        EXPECT_EQ(start.back().order, "#" + std::to_string(bottom));
        EXPECT_EQ(YouRow()->order, "#" + std::to_string(from));

        Seconds(1.0f);  // halfway: nothing counts yet
        EXPECT_EQ(board->ActiveOrder(), from);
        // Until the climb is over, both the board and the store keep the old place; only the
        // number on the player's row is already running.
        EXPECT_EQ(Stored(), from);
        EXPECT_EQ(board->ActiveScore(), oldScore);
        const int shownHalfway = std::stoi(YouRow()->score);
        EXPECT_GT(shownHalfway, oldScore);
        EXPECT_LT(shownHalfway, newScore);

        // Together with the second above this is 2.1 s, just past the end of the climb.
        Seconds(1.1f);
        EXPECT_EQ(board->RowsPassed(), k);
        EXPECT_EQ(Ticks() - ticksBefore, static_cast<size_t>(k));
        // The player's row seems to rise because the rivals' parent slides down one pitch per
        // place: five places end at -5 pitches.
        EXPECT_FLOAT_EQ(board->otherSlotParent->GetAnchoredPosition().y, -static_cast<float>(k) * H());
        EXPECT_EQ(board->ActiveOrder(), c.to);
        EXPECT_EQ(Stored(), c.to);
        EXPECT_EQ(board->ActiveScore(), newScore);
        const std::optional<Row> you = YouRow();
        ASSERT_TRUE(you);
        EXPECT_EQ(you->order, "#" + std::to_string(c.to));
        EXPECT_EQ(you->name, "You");
        EXPECT_EQ(you->score, std::to_string(newScore));

        // What is on view reads as a board: every place once, one pitch apart, the rival the
        // player left back on its place below.
        Seconds(0.5f);  // past the pulse
        EXPECT_FLOAT_EQ(board->playerSlotParent->GetTransform()->GetLocalScale().x, 1.0f);
        // Rows outside the window stay active but are faded out, so only the nearly opaque ones
        // count as seen.
        std::vector<Row> seen;
        for (const Row& r : Rows())
            if (r.alpha > 0.99f) seen.push_back(r);
        ASSERT_FALSE(seen.empty());
        // Drops the leading # and counts on from the top visible place, so a missing or doubled
        // place shows up at once.
        int expected = std::stoi(seen.front().order.substr(1));
        for (size_t i = 0; i < seen.size(); ++i, ++expected) {
            EXPECT_EQ(seen[i].order, "#" + std::to_string(expected));
            if (i > 0) {
                EXPECT_FLOAT_EQ(seen[i - 1].y - seen[i].y, H());
            }
        }
        // Only four places below the player are in view. After a climb of one to four, the place
        // left behind must be visible, held by its rival with its own score; after a longer one it
        // may have scrolled out.
        if (k > 0 && from - c.to <= 4) {
            auto left = std::find_if(seen.begin(), seen.end(), [&](const Row& r) { return r.order == "#" + std::to_string(from); });
            ASSERT_NE(left, seen.end());
            EXPECT_FALSE(left->you);
            EXPECT_EQ(left->score, std::to_string(Entries()[static_cast<size_t>(from - 1)].oldScore));
        }

        // Shown again with the same total: no second climb.
        board->ShowLeaderBoard(newScore);
        EXPECT_FALSE(board->IsClimbing());
        EXPECT_EQ(board->ActiveOrder(), c.to);
    }
}

TEST_F(Board, RowsBeyondTheWindowFadeOut) {
    Make(1000, 0);
    board->ChangeScore(ScoreAt(40));
    board->ShowLeaderBoard(ScoreAt(30));  // ten places: rows from place 25 start far above
    for (const Row& r : Rows()) {
        SCOPED_TRACE(r.order);
        const float pitches = r.y / H();
        // Rows are opaque from 5 pitches above the middle to 4 below, and gone from 6 above and
        // from 5 below. Nothing is asked of the rows in between, and the small margin absorbs
        // float error.
        if (pitches > 6.0f - 1e-3f || pitches < -5.0f + 1e-3f) {
            EXPECT_FLOAT_EQ(r.alpha, 0.0f);
        } else if (pitches < 5.0f + 1e-3f && pitches > -4.0f - 1e-3f) {
            EXPECT_FLOAT_EQ(r.alpha, 1.0f);
        }
    }
    // The top row is place 25, 15 places above the player on 40. Without this check the loop could
    // pass with no faded row in it.
    EXPECT_FLOAT_EQ(Rows().front().alpha, 0.0f);
}

TEST_F(Board, NoTickSoundWhenSwitchedOffButTheRowsStillCount) {
    Make(1000, 0);
    // The switch affects the sound alone: from 40 to 37 three rows are still counted and the new
    // place still holds.
    board->soundEffect = false;
    board->ChangeScore(ScoreAt(40));
    const size_t before = Ticks();
    board->ShowLeaderBoard(ScoreAt(37));
    Seconds(2.1f);
    EXPECT_EQ(board->RowsPassed(), 3);
    EXPECT_EQ(Ticks(), before);
    EXPECT_EQ(board->ActiveOrder(), 37);
}

TEST_F(Board, AClimbCutShortByAnotherShowingCommitsOnlyTheLaterOne) {
    Make(1000, 0);
    board->ChangeScore(ScoreAt(40));
    board->ShowLeaderBoard(ScoreAt(37));
    Seconds(1.0f);
    // Comes one second into a climb of about two, so the first target of 37 must never become the
    // player's place.
    board->ShowLeaderBoard(ScoreAt(33));
    EXPECT_EQ(board->ActiveOrder(), 40);  // the first climb never finished
    Seconds(2.1f);
    EXPECT_EQ(board->ActiveOrder(), 33);
    // The second climb starts over from 40, so it counts 40 - 33 = 7 rows; those passed before the
    // interruption are not added.
    EXPECT_EQ(board->RowsPassed(), 7);
    EXPECT_EQ(Stored(), 33);
}

TEST_F(Board, ALowerTotalIsShownWhereItStandsWithoutAClimb) {
    Make(1000, 0);
    board->ChangeScore(ScoreAt(30));
    // Place 45 has fewer points than the player's total, so the player drops there at once, with
    // no time to wait for.
    board->ShowLeaderBoard(ScoreAt(45));
    EXPECT_FALSE(board->IsClimbing());
    EXPECT_EQ(board->ActiveOrder(), 45);
    EXPECT_EQ(YouRow()->order, "#45");
}

class BoardWithoutTick : public Board {
protected:
    BoardWithoutTick() : Board(WithoutSlot()) {}
    // Static because the list is needed before the base fixture is constructed. It edits its own
    // copy of the default sounds.
    static std::vector<AudioTest::SoundSpec> WithoutSlot() {
        auto sounds = AudioTest::DefaultSounds();
        // The id serves as the index of the entry to remove. Entries after it move down by one, so
        // later ids no longer match their sounds; the test relies only on the tick.
        sounds.erase(sounds.begin() + static_cast<int>(Zo::Managers::AudioID::Slot));
        return sounds;
    }
};

TEST_F(BoardWithoutTick, ASoundTableWithoutTheTickClimbsSilently) {
    Make(1000, 0);
    board->ChangeScore(ScoreAt(40));
    board->ShowLeaderBoard(ScoreAt(36));
    Seconds(2.1f);
    // The count of rows must not depend on a sound having been played.
    EXPECT_EQ(board->RowsPassed(), 4);
    EXPECT_EQ(board->ActiveOrder(), 36);
}

// ----- stored values

TEST_F(Board, DamagedStoredValuesGetASoundPlace) {
    // A damaged total reads as 0, except the huge one, which stands above every rival. A damaged
    // place makes no difference, because the place is worked out again from the total, and a
    // missing total counts as 0.
    struct Case {
        const char* name;
        void (*store)(Platform::PrefsStore&);
        bool last;  // the player reads as 0 and stands last; else at the top
    } cases[] = {
        {"negative total", [](Platform::PrefsStore& p) { p.SetInt("_PLAYER_SCORE", -70); }, true},
        {"text total", [](Platform::PrefsStore& p) { p.SetString("_PLAYER_SCORE", "lots"); }, true},
        {"huge total", [](Platform::PrefsStore& p) { p.SetFloat("_PLAYER_SCORE", 1e12f); }, false},
        {"text place", [](Platform::PrefsStore& p) { p.SetString("LB_ORDER", "first"); }, true},
        {"negative place", [](Platform::PrefsStore& p) { p.SetInt("LB_ORDER", -3); }, true},
        {"place far beyond the board", [](Platform::PrefsStore& p) { p.SetInt("LB_ORDER", INT_MAX); }, true},
        {"place that is a fraction", [](Platform::PrefsStore& p) { p.SetFloat("LB_ORDER", 2.5f); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty store, so the value it writes is the only one there.
        prefs.DeleteAll();
        c.store(prefs);
        board->maxScore = 1000;
        // As at start-up: the score controller reads the total and hands it to the board.
        auto* go = Platform::GameObject::Create("Score");
        auto* score = go->AddComponent<Zo::Managers::Game::ScoreController>();
        {
            Platform::LogCapture quiet;
            score->Initialize();
        }
        const int n = static_cast<int>(Entries().size());
        EXPECT_EQ(board->ActiveOrder(), c.last ? n : 1);
        EXPECT_EQ(prefs.GetInt("LB_ORDER", -1), c.last ? n : 1);
        // Reading again with another default shows that the result is the stored place and not a
        // default handed back.
        EXPECT_EQ(prefs.GetInt("LB_ORDER", -2), c.last ? n : 1) << "stored as an int";
        // Removes this case's controller before the next case makes its own.
        Platform::Destroy(go);
    }
}

// ----- the panel

TEST_F(Board, ThePanelClimbsToTheTotalAndItsContinueButtonMovesOnToTheNextLevel) {
    Make(1000, 0);
    ASSERT_FALSE(panel->GetGameObject()->IsActiveSelf()) << "hidden at start-up";
    std::vector<bool> loads;
    Platform::Connection c = Bus().Register(
        Zo::Managers::Events::EventTypes::LoadSceneStart,
        Zo::Managers::Events::Listener::Lambda(this, 1, [&](const Zo::Managers::Events::EventArgs* a) {
            const auto* flag = dynamic_cast<const Zo::Managers::Events::BoolArgs*>(a);
            // Event data of another type, or none, is recorded as false. The final comparison with
            // a single true therefore checks both the flag and that the event came once.
            loads.push_back(flag && flag->value);
        }));

    // JustAppear shows the panel without its continue button; Appear then brings the button in.
    panel->JustAppear();
    EXPECT_FALSE(panel->btnOkey->IsActiveSelf());
    panel->Appear(nullptr);
    EXPECT_TRUE(panel->btnOkey->IsActiveSelf());
    // Lets the fade-in finish, so the tap lands on a panel that is fully shown.
    Seconds(0.5f);
    ASSERT_FLOAT_EQ(panel->Group()->GetAlpha(), 1.0f);

    // A finger on the button.
    auto* button = panel->btnOkey->GetComponent<Platform::RectTransform>();
    const Platform::Rect r = button->GetScreenRect();
    const Platform::Vector2 at(r.x + r.width / 2, r.y + r.height / 2);
    auto* ui = engine.GetSystem<Platform::UISystem>();
    ui->InjectPointerDown(0, at);
    // Injected touches wait for the next frame, so a few frames have to run between press and
    // release.
    Seconds(0.05f);
    ui->InjectPointerUp(0, at);
    Seconds(0.05f);
    EXPECT_EQ(loads, std::vector<bool>{true});
    // The panel is switched off only after it has had time to disappear.
    Seconds(0.5f);
    EXPECT_FALSE(panel->GetGameObject()->IsActiveSelf());
    // The listener refers to the local list above, so it has to leave the bus before the test
    // returns.
    c.Disconnect();
}

}  // namespace
