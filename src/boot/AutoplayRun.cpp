#include "boot/AutoplayRun.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "boot/GameHost.h"
#include "boot/Replay.h"
#include "core/events/EventArgs.h"
#include "core/events/EventManager.h"
#include "core/events/EventRunner.h"
#include "core/events/Listener.h"
#include "core/game/LevelList.h"
#include "core/game/LevelManager.h"
#include "core/managers/Level.h"
#include "core/economy/CurrencyManager.h"
#include "core/managers/MainManager.h"
#include "platform/content/ContentDatabase.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Presentation.h"
#include "platform/ui/UISystem.h"
#include "leaderboard/LeaderBoardManager.h"
#include "shop/ShopItemData.h"
#include "shop/ShopPanel.h"

namespace Zo::Boot {

using Managers::Events::EventArgs;
using Managers::Events::EventRunner;
using Managers::Events::EventTypes;
using Managers::Events::IntArgs;
using Managers::Events::Listener;

namespace {

// Game seconds as the report shows them: to the millisecond, so float noise stays out.
double Milliseconds(double seconds) { return std::round(seconds * 1000.0) / 1000.0; }

double WallNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int IntValue(const EventArgs* args) {
    const auto* i = dynamic_cast<const IntArgs*>(args);
    return i ? i->value : 0;
}

constexpr std::string_view ShopOpenButton = "ShopOpenButton";
constexpr std::string_view ShopBackButton = "ShopPanel/BackButton";

// Game seconds the screens may take to offer a button before the run gives up on them.
constexpr double ScreensTimeout = 60.0;
// Game seconds the shop may take; past them the bot plays on in the car it has.
constexpr double ShopTimeout = 10.0;

// "Root/Child/..." of a live object, from its scene root down.
std::string PathOf(const Platform::GameObject* go) {
    std::string path = go->GetName();
    for (const Platform::Transform* t = go->GetTransform()->GetParent(); t; t = t->GetParent())
        path = t->GetGameObject()->GetName() + "/" + path;
    return path;
}

}  // namespace

int AutoplayReport::Wins() const {
    return static_cast<int>(std::count_if(levels.begin(), levels.end(), [](const LevelRecord& l) { return l.win; }));
}

std::string AutoplayReport::ToJson(bool withWallTime) const {
    nlohmann::ordered_json j;
    j["seed"] = seed;
    j["levels"] = nlohmann::ordered_json::array();
    for (const LevelRecord& l : levels) {
        nlohmann::ordered_json e;
        e["played"] = l.played;
        e["result"] = l.win ? "win" : "fail";
        e["score"] = l.score;
        e["money"] = l.money;
        e["band"] = l.band;
        e["game_seconds"] = l.gameSeconds;
        e["frames"] = l.frames;
        e["balance"] = l.balance;
        e["cars_owned"] = l.carsOwned;
        e["car"] = l.car;
        if (l.timedOut) e["timed_out"] = true;
        j["levels"].push_back(std::move(e));
    }
    if (withWallTime) j["wall_seconds"] = wallSeconds;
    return j.dump(2) + "\n";
}

// The run's listeners on the game's bus, taken off again before the game goes.
struct AutoplayRun::Listening {
    struct Entry {
        EventTypes type;
        Listener listener;
    };
    Managers::EventManager* bus = nullptr;
    std::vector<Entry> entries;

    template <class F>
    void On(EventTypes type, AutoplayRun* owner, F fn) {
        Listener l = Listener::Lambda(owner, static_cast<std::uintptr_t>(type), std::move(fn));
        bus->Register(type, l);
        entries.push_back({type, l});
    }
    void Off() {
        // Only the bus we registered on, and only while its main manager is alive.
        auto* main = Managers::MainManager::Instance();
        if (bus && main && main->GetEventManager() == bus)
            for (const Entry& e : entries) bus->Unregister(e.type, e.listener);
        entries.clear();
        bus = nullptr;
    }
};

AutoplayRun::AutoplayRun(AutoplayOptions o)
    : options(std::move(o)), listening(std::make_unique<Listening>()), bot(options.seed, options.skill) {
    report.seed = options.seed;
}

AutoplayRun::~AutoplayRun() {
    listening->Off();
    recorder.reset();
    host.reset();
}

bool AutoplayRun::Start() {
    if (started) return error.empty();
    started = true;
    wallStart = WallNow();
    if (options.levels < 0) options.levels = 0;
    host = std::make_unique<GameHost>(GameOptions{options.dataDir, options.contentDir, options.seed});
    Platform::Presentation::SetFramesShown(host->GetEngine(), options.framesShown);

    // The content is read only once the game has started (the project's layers come first), so the
    // first pin goes without the level count: no stored order means the natural one.
    if (options.onlyLevel >= 0) PinLevel(0);
    if (!host->Start()) {
        error = host->Error();
        done = true;
        return false;
    }
    if (options.play) player = std::make_unique<ReplayPlayer>(*options.play);
    if (auto* ui = host->GetEngine().GetSystem<Platform::UISystem>(); ui && options.record) {
        recorder = std::make_unique<ReplayRecorder>(*options.record);
        recorder->Listen(*ui);
    }
    auto* main = Managers::MainManager::Instance();
    listening->bus = main ? main->GetEventManager() : nullptr;
    if (!listening->bus) {
        error = "the game started without an event bus";
        done = true;
        return false;
    }
    if (options.onlyLevel >= 0) {
        auto* levels = host->Content().GetAsset<Managers::Game::LevelManager>("LevelManager");
        const int count = levels ? levels->LevelCount() : 0;
        if (options.onlyLevel >= count) {
            error = "--only-level " + std::to_string(options.onlyLevel) + " is not a level: the game has " +
                    std::to_string(count) + (count > 0 ? " (0 to " + std::to_string(count - 1) + ")" : "");
            done = true;
            return false;
        }
    }

    listening->On(EventTypes::LevelLoaded, this, [this](const EventArgs*) { OnLevelLoaded(); });
    listening->On(EventTypes::LevelSuccess, this, [this](const EventArgs*) { OnResult(true); });
    listening->On(EventTypes::LevelFail, this, [this](const EventArgs*) { OnResult(false); });
    listening->On(EventTypes::EarnScore, this, [this](const EventArgs* a) {
        if (phase == Phase::Playing) current.score += IntValue(a);
    });
    listening->On(EventTypes::EarnMoney, this, [this](const EventArgs* a) {
        if (phase == Phase::Playing) current.money += IntValue(a);
    });
    listening->On(EventTypes::SuccessPark, this, [this](const EventArgs* a) {
        if (phase == Phase::Playing) current.band = std::max(current.band, IntValue(a));
    });
    // A button that leads on has been pressed: with a level pinned, the next one is that level
    // again, set before the level flow reads it.
    listening->On(EventTypes::LoadSceneStart, this, [this](const EventArgs*) {
        // The screens are through: after the settings' RESTART of a given-up level the game panel's
        // SETTINGS shows again while the level reloads, and pressing it would pause the next race.
        if (phase == Phase::Ending) ledOn = true;
        if (options.onlyLevel < 0) return;
        auto* levels = host->Content().GetAsset<Managers::Game::LevelManager>("LevelManager");
        PinLevel(levels ? levels->LevelCount() : 0);
    });
    phase = Phase::Loading;
    phaseStartTime = gameTime;
    // A level that came up within the start itself.
    if (host->GetEngine().Scenes().FindObjectOfType<::Game::Level>()) OnLevelLoaded();
    if (options.levels == 0) done = true;
    return true;
}

void AutoplayRun::PinLevel(int levelCount) {
    // The level manager plays levels[Level mod count]: with the natural order, "Level" = K picks
    // template K (and K below the level count keeps the natural order in use).
    if (levelCount > 0) {
        Managers::Game::LevelList order;
        for (int i = 0; i < levelCount; ++i) order.levels.push_back(i);
        host->Prefs().SetString("LevelList", order.ToJson());
    } else {
        host->Prefs().DeleteKey("LevelList");
    }
    host->Prefs().SetInt("Level", options.onlyLevel);
}

void AutoplayRun::OnLevelLoaded() {
    if (done || phase == Phase::Playing || phase == Phase::Shopping) return;
    current = LevelRecord{};
    auto* levels = host->Content().GetAsset<Managers::Game::LevelManager>("LevelManager");
    current.played = levels ? levels->ChooseLevel() : -1;
    hand.Reset();
    // A replay decides the same way, and its file's touches do the buying.
    buyPath = options.shop ? CarToBuy() : std::string{};
    if (!buyPath.empty()) {
        phase = Phase::Shopping;
        phaseStartTime = gameTime;
        shopStep = 0;
        shopWasOpen = false;
        return;
    }
    BeginPlaying();
}

void AutoplayRun::BeginPlaying() {
    levelStartTime = gameTime;
    levelStartFrame = frame;
    phase = Phase::Playing;
    eyes.Find(host->GetEngine().Scenes());
    lastFind = frame;
    bot.BeginLevel();
}

std::string AutoplayRun::CarToBuy() const {
    auto* main = Managers::MainManager::Instance();
    auto* wallet = main ? main->GetCurrencyManager() : nullptr;
    const int balance = wallet ? wallet->Balance(0).value_or(0) : 0;
    auto* shop = host->GetEngine().Scenes().FindObjectOfType<::Game::ShopPanel>(true);
    if (!shop) return {};
    const ::Game::Shop::ShopButton* cheapest = nullptr;
    for (const auto& card : shop->shopButtons) {
        if (!card || card->Owned() || !card->ItemData() || !card->buyButton) continue;
        const int price = card->ItemData()->price;
        if (price <= balance && (!cheapest || price < cheapest->ItemData()->price)) cheapest = card.Get();
    }
    return cheapest ? PathOf(cheapest->buyButton.Get()) : std::string{};
}

void AutoplayRun::TakeStock(LevelRecord& record) const {
    auto* main = Managers::MainManager::Instance();
    auto* wallet = main ? main->GetCurrencyManager() : nullptr;
    record.balance = wallet ? wallet->Balance(0).value_or(0) : 0;
    if (auto* shop = host->GetEngine().Scenes().FindObjectOfType<::Game::ShopPanel>(true)) {
        record.carsOwned = static_cast<int>(std::count_if(shop->shopButtons.begin(), shop->shopButtons.end(),
                                                          [](const auto& card) { return card && card->Owned(); }));
        record.car = shop->selectedCar;
    }
}

void AutoplayRun::OnResult(bool win) {
    if (phase != Phase::Playing) return;
    current.win = win;
    current.gameSeconds = Milliseconds(gameTime - levelStartTime);
    current.frames = frame - levelStartFrame;
    TakeStock(current);
    report.levels.push_back(current);
    const auto& lift = bot.EndLevel();
    if (auto* ui = host->GetEngine().GetSystem<Platform::UISystem>(); ui && !player) ApplyFinger(*ui, lift);
    hand.Reset();
    stockTaken = false;
    ledOn = false;
    phase = Phase::Ending;
    phaseStartTime = gameTime;
}

void AutoplayRun::StepShopping(double now) {
    auto* ui = host->GetEngine().GetSystem<Platform::UISystem>();
    auto* shop = host->GetEngine().Scenes().FindObjectOfType<::Game::ShopPanel>(true);
    // The level goes on once the shop has been open and is closed again: a state of the game, so
    // that a replay, whose file does the touching, goes over to the race on the same frame.
    if (shop && shop->IsOpen()) shopWasOpen = true;
    if (!ui || !shop || (shopWasOpen && !shop->IsOpen()) || now - phaseStartTime > ShopTimeout) {
        BeginPlaying();
        return;
    }
    if (player) return;
    // Open the shop, buy the card's car (buying drives it), back to the level.
    const std::string_view steps[] = {ShopOpenButton, buyPath, ShopBackButton};
    const std::span<const std::string_view> next =
        shopStep < 3 ? std::span<const std::string_view>(steps + shopStep, 1) : std::span<const std::string_view>{};
    if (!hand.Step(host->GetEngine().Scenes(), *ui, next).empty()) ++shopStep;
}

void AutoplayRun::StepScreens(double now) {
    auto* ui = host->GetEngine().GetSystem<Platform::UISystem>();
    if (now - phaseStartTime > ScreensTimeout) {
        error = "the screens after level " + std::to_string(report.levels.size()) + " offered no button within " +
                std::to_string(static_cast<int>(ScreensTimeout)) + " s of game time";
        done = true;
        return;
    }
    if (!ui || now - phaseStartTime < options.menuDelay) return;
    if (ledOn) {
        if (hand.Holding() && !player) hand.Step(host->GetEngine().Scenes(), *ui, {});  // lifts the finger
        return;
    }
    const bool last = static_cast<int>(report.levels.size()) >= options.levels;
    auto& scenes = host->GetEngine().Scenes();
    Platform::Rect rect;
    const bool gaveUp = report.levels.back().timedOut;
    if (last && gaveUp) {
        done = true;
        return;
    }
    // The level's stock is taken once its way on shows (NEXT after the reward is paid, RESTART):
    // by what the screens show, so that a replay takes it on the same frame.
    if (!stockTaken && (gaveUp || hand.Reachable(scenes, *ui, NextButton, rect) ||
                        hand.Reachable(scenes, *ui, RestartButton, rect))) {
        TakeStock(report.levels.back());
        stockTaken = true;
    }
    // A player watches the board climb before going on (CONTINUE shows from the start of it).
    if (boardAt != Platform::GameObject::StructureStamp()) {
        board = scenes.FindObjectOfType<LeaderBoard::LeaderBoardManager>();
        boardAt = Platform::GameObject::StructureStamp();
    }
    if (board && board->IsClimbing()) return;
    if (last && !hand.Holding()) {
        // The last level's screens are through once they offer their way on: the reward is paid
        // and the board has climbed. The bot stops there, without leaving.
        const bool through = report.levels.back().win ? hand.Reachable(scenes, *ui, ContinueButton, rect)
                                                       : hand.Reachable(scenes, *ui, RestartButton, rect);
        if (through) {
            TakeStock(report.levels.back());
            done = true;
            return;
        }
    }
    if (player) return;
    hand.Step(scenes, *ui, gaveUp ? std::span<const std::string_view>(GiveUpButtons) : std::span<const std::string_view>(ResultButtons));
}

bool AutoplayRun::Step() {
    if (!started) Start();
    if (done) return false;
    Platform::Engine& engine = host->GetEngine();
    const double now = gameTime;
    auto* ui = engine.GetSystem<Platform::UISystem>();

    if (phase == Phase::Playing) {
        if (now - levelStartTime >= options.levelTimeout) {
            current.timedOut = true;
            OnResult(false);
        } else if (ui) {
            // The level's objects are looked up once; again only if they went (or came late).
            if (!eyes.Valid() && frame - lastFind >= 25) {
                eyes.Find(engine.Scenes());
                lastFind = frame;
            }
            // A replay's bot still looks and thinks, so that the run goes the same way; its hand is the file's.
            const auto& actions = bot.Think(eyes.Look(), FrameSeconds);
            if (!player) ApplyFinger(*ui, actions);
        }
    } else if (phase == Phase::Shopping) {
        StepShopping(now);
    } else if (phase == Phase::Ending) {
        StepScreens(now);
    } else if (phase == Phase::Loading && now - phaseStartTime > 60.0f) {
        error = "no level came up within 60 s of game time";
        done = true;
    }
    if (done) {
        report.wallSeconds = WallNow() - wallStart;
        return false;
    }

    if (player) {
        if (player->Done()) {
            error = "the replay ended before the run did: it was recorded on other content or another build";
            done = true;
            report.wallSeconds = WallNow() - wallStart;
            return false;
        }
        if (ui) player->Deliver(*ui);
    }
    engine.Step(FrameSeconds);
    if (player) player->Stepped();
    if (recorder) recorder->Stepped(FrameSeconds);
    gameTime += engine.GetClock().deltaTime;
    ++frame;
    if (engine.IsQuitting() || (options.maxFrames >= 0 && frame >= options.maxFrames)) done = true;
    if (done) report.wallSeconds = WallNow() - wallStart;
    return !done;
}

const AutoplayReport& AutoplayRun::Run() {
    if (Start())
        while (Step()) {
        }
    report.wallSeconds = WallNow() - wallStart;
    if (host) host->Prefs().Save();
    return report;
}

void AutoplayRun::Stop() {
    if (done) return;
    done = true;
    if (started) report.wallSeconds = WallNow() - wallStart;
}

}  // namespace Zo::Boot
